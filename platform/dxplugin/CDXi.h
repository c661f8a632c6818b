// The host maker's audio-processor base: it owns the filter lock and declares what a
// processor provides to the filter around it, in this order.
#pragma once

#include "platform/directshow/CCritSec.h"
#include "platform/directshow/dshow_types.h"

struct IStream;
struct DxAudioBuffer;

class CDXi {
 public:
  CDXi() = default;
  CDXi(const CDXi&) = delete;
  CDXi& operator=(const CDXi&) = delete;

  virtual HRESULT Initialize() = 0;
  virtual HRESULT IsValidInputFormat(const WAVEFORMATEX* format) = 0;
  virtual HRESULT IsValidOutputFormat(const WAVEFORMATEX* format) = 0;
  virtual HRESULT IsValidTransform(const WAVEFORMATEX* input, const WAVEFORMATEX* output) = 0;
  virtual HRESULT AdjustOutputFormat(WAVEFORMATEX* format) = 0;
  virtual const WAVEFORMATEX* GetInputFormat() = 0;
  virtual const WAVEFORMATEX* GetOutputFormat() = 0;
  // 1 when there is nothing more to give (no input, no tail), else 0.
  virtual HRESULT Process(LONGLONG samplePosition, DxAudioBuffer* input, DxAudioBuffer* output) = 0;
  virtual HRESULT AllocateResources() = 0;
  virtual HRESULT FreeResources() = 0;
  virtual int PersistGetSize() = 0;
  virtual HRESULT PersistLoad(IStream* stream) = 0;
  virtual HRESULT PersistSave(IStream* stream) = 0;
  virtual ~CDXi() = default;

  CCritSec* FilterLock() { return &m_cs; }

 protected:
  CCritSec m_cs;  // the filter lock
};
