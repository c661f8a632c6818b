// The library's controls chunk, "Complete Controls State": the value of every control of a
// process, which the host saves with a session and gives back to a new instance. Big-endian,
// as the host stores chunks:
//
//   offset  size  field
//        0     4  size of the whole chunk in bytes
//        4     4  format version, 1
//        8     4  chunk id 'elck'
//       12    32  name "Complete Controls State", zero-padded
//       44     4  number of controls n
//       48  n x 8 control id, then the control's 32-bit value; control 1 first
#pragma once

#include <cstdint>
#include <vector>

#include "platform/protools/PtTypes.h"

inline constexpr char kPtControlsChunkName[] = "Complete Controls State";
inline constexpr int kPtControlsChunkVersion = 1;
inline constexpr int kPtControlsChunkHeaderSize = 48;

struct PtControlState {
  OSType id;
  int32_t value;
};

// Bytes a chunk of count controls takes; -1 when count is negative or too large.
int PtControlsChunkSize(int count);
// False (nothing written) when buffer is null or smaller than the chunk.
bool PtWriteControlsChunk(const std::vector<PtControlState>& controls, void* buffer, int size);
// False for anything but a complete chunk of this format whose recorded size is size.
bool PtReadControlsChunk(const void* buffer, int size, std::vector<PtControlState>* controls);
