// The processor's view of one media sample: `count` samples (frames) starting `offset` bytes
// into the sample's data, and the mark that the data is to be read as silence.
#pragma once

#include "platform/directshow/dshow_interfaces.h"

struct DxAudioBuffer {
  int count = 0;
  int offset = 0;          // bytes
  IMediaSample* sample = nullptr;
  int zeroFill = 0;

  // The data at the offset. A zero-fill mark on a sample without the host's zero-fill
  // interface clears count frames of blockAlign bytes first (never past the sample's end);
  // the mark is then taken as read either way.
  BYTE* GetData(int blockAlign);
  // Stores the mark and hands it to the sample's zero-fill interface when it has one.
  void SetZeroFill(int on);
};

// The zero-fill mark of a sample that has the host's interface, else 0.
int ReadZeroFill(IMediaSample* sample);
