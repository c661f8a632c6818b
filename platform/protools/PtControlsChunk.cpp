/*
 * Writes and reads the controls chunk in big-endian byte order. PtControlsChunkSize gives the
 * exact byte count for a number of controls, and both the writer and the reader check against it.
 * The reader validates the whole header and the size before it touches the output vector.
 */
#include "platform/protools/PtControlsChunk.h"

#include <climits>
#include <cstring>

#include "platform/protools/CProcess.h"

namespace {

// Field offsets and sizes follow the layout in the header file.
constexpr int kNameOffset = 12;
constexpr int kNameSize = 32;
constexpr int kEntrySize = 8;

void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

}  // namespace

int PtControlsChunkSize(int count) {
  // The bound keeps 48 + count × 8 within int: (INT_MAX - 48) / 8 is 268435449. Two controls take
  // 48 + 16 = 64 bytes.
  if (count < 0 || count > (INT_MAX - kPtControlsChunkHeaderSize) / kEntrySize) return -1;
  return kPtControlsChunkHeaderSize + count * kEntrySize;
}

bool PtWriteControlsChunk(const std::vector<PtControlState>& controls, void* buffer, int size) {
  const int needed = PtControlsChunkSize(static_cast<int>(controls.size()));
  if (!buffer || needed < 0 || size < needed) return false;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  // Zeroing first gives the name its padding after the terminator.
  std::memset(p, 0, static_cast<size_t>(needed));
  Put32(p, static_cast<uint32_t>(needed));
  Put32(p + 4, kPtControlsChunkVersion);
  Put32(p + 8, static_cast<uint32_t>(kPtControlsChunkId));
  // Copies the name with its terminating zero, 24 bytes. The rest of the 32-byte field stays zero.
  std::memcpy(p + kNameOffset, kPtControlsChunkName, sizeof kPtControlsChunkName);
  Put32(p + 44, static_cast<uint32_t>(controls.size()));
  uint8_t* entry = p + kPtControlsChunkHeaderSize;
  for (const PtControlState& c : controls) {
    Put32(entry, static_cast<uint32_t>(c.id));
    // A negative value is stored as its two's-complement bit pattern, and the reader's int32_t
    // cast restores it.
    Put32(entry + 4, static_cast<uint32_t>(c.value));
    entry += kEntrySize;
  }
  return true;
}

bool PtReadControlsChunk(const void* buffer, int size, std::vector<PtControlState>* controls) {
  if (!buffer || !controls || size < kPtControlsChunkHeaderSize) return false;
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  char name[kNameSize];
  std::memcpy(name, p + kNameOffset, kNameSize);
  // The name check covers only its 24 bytes with the terminator. The padding after it is not
  // compared.
  if (Get32(p) != static_cast<uint32_t>(size) || Get32(p + 4) != kPtControlsChunkVersion ||
      Get32(p + 8) != static_cast<uint32_t>(kPtControlsChunkId) ||
      std::memcmp(name, kPtControlsChunkName, sizeof kPtControlsChunkName) != 0)
    return false;
  const uint32_t count = Get32(p + 44);
  // The count is checked before the cast to int. The size must match exactly, so a chunk with
  // extra or missing bytes fails.
  if (count > static_cast<uint32_t>(INT_MAX) || PtControlsChunkSize(static_cast<int>(count)) != size) return false;
  // Cleared only after every check passed, so a rejected chunk leaves the caller's vector as it
  // was.
  controls->clear();
  controls->reserve(count);
  const uint8_t* entry = p + kPtControlsChunkHeaderSize;
  for (uint32_t i = 0; i < count; ++i, entry += kEntrySize)
    controls->push_back({static_cast<OSType>(Get32(entry)), static_cast<int32_t>(Get32(entry + 4))});
  return true;
}
