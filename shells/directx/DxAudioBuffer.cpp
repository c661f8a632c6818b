/*
 * Reads and sets a media sample's zero-fill mark through the host's optional zero-fill interface.
 * It also hands the processor the sample's data pointer, clearing the data itself only when the
 * sample has no interface to carry the mark.
 */
#include "shells/directx/DxAudioBuffer.h"

#include <cstring>

#include "platform/dxplugin/dxplugin_interfaces.h"

namespace {

// Null for a null sample or one without the interface; otherwise a reference that the caller must
// release.
IZeroFill* ZeroFillOf(IMediaSample* sample) {
  IZeroFill* mark = nullptr;
  if (!sample || FAILED(sample->QueryInterface(IID_IZeroFill, reinterpret_cast<void**>(&mark)))) return nullptr;
  return mark;
}

}  // namespace

int ReadZeroFill(IMediaSample* sample) {
  IZeroFill* mark = ZeroFillOf(sample);
  if (!mark) return 0;
  BOOL on = FALSE;
  mark->GetZeroFill(&on);
  mark->Release();
  return on ? 1 : 0;
}

BYTE* DxAudioBuffer::GetData(int blockAlign) {
  if (!sample) return nullptr;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return nullptr;
  data += offset;
  if (zeroFill) {
    if (IZeroFill* mark = ZeroFillOf(sample)) {
      mark->Release();
    } else {
      // The size is widened to 64 bits so blockAlign times count cannot overflow, then cut to the
      // bytes after the offset. For example, 4-byte frames, count 1000 and offset 0 in a 3000-byte
      // sample clear 3000 bytes, not 4000.
      long long bytes = static_cast<long long>(blockAlign) * count;
      const long long room = static_cast<long long>(sample->GetSize()) - offset;
      if (bytes > room) bytes = room;
      if (bytes > 0) std::memset(data, 0, static_cast<size_t>(bytes));
    }
    zeroFill = 0;
  }
  return data;
}

void DxAudioBuffer::SetZeroFill(int on) {
  zeroFill = on;
  if (IZeroFill* mark = ZeroFillOf(sample)) {
    mark->SetZeroFill(on ? TRUE : FALSE);
    mark->Release();
  }
}
