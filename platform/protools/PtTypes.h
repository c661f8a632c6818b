// Base types of our Pro Tools plug-in library: four-character codes, result codes, the channel
// record of the process's channel tables, the host's window reference, its 16-bit rectangle and
// its event record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A four-character code, first character in the most significant byte.
using OSType = int32_t;
using ComponentResult = int32_t;

constexpr OSType PtFourCharCode(const char (&code)[5]) {
  return static_cast<OSType>(static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
                             static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
                             static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
                             static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// Results of the library's operations; anything but kPtNoErr is a failure.
enum PtResult : ComponentResult {
  kPtNoErr = 0,
  kPtErrBadChannel = -9101,   // a channel number outside 1..48, or a null buffer
  kPtErrBadControl = -9102,   // a control number the process does not have
  kPtErrOutOfMemory = -9103,  // an object of the library could not be allocated
  kPtErrSetUpFailed = -9104,  // the process refused its set-up; the instance is not made
  kPtErrBadChunk = -9105,     // a state chunk that is not the controls chunk or is damaged
  kPtErrNoProcess = -9106,    // the effect type has no process creator, or it made none
};

// Process kinds.
enum PtProcessKind { kPtAudioSuite = 1, kPtRealTime = 3 };

// One entry of a process's input or output channel table: the host's sample buffer and the
// number of samples in it. For input 1 the count is the block length; the process writes into
// an output record the number of samples it delivered.
struct PtChannel {
  float* buffer = nullptr;
  int count = 0;
};

// The host's reference to the window it gives a plug-in's editor; DigiExt turns it into the
// native window. 0 is no window.
using PtWindowRef = intptr_t;

// A rectangle in 16-bit coordinates, in the host's order.
struct PtRect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// The host's 16-byte event record: the event kind, the message (the key character in its low
// byte), the time, the point (vertical coordinate first, so a 32-bit read at byte 10 has the
// vertical one in its low half and the horizontal one in its high half) and the modifiers.
#pragma pack(push, 2)
struct PtHostEvent {
  uint16_t what;
  uint32_t message;
  uint32_t when;
  int16_t v;
  int16_t h;
  uint16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(PtHostEvent) == 16);
static_assert(offsetof(PtHostEvent, message) == 2);
static_assert(offsetof(PtHostEvent, v) == 10);

// Kinds of host event records.
enum PtEventKind : uint16_t { kPtMouseDownEvent = 1, kPtKeyDownEvent = 3 };

// The host packs a point into 32 bits as the record holds it: the vertical coordinate in the
// low half, the horizontal one in the high half, both signed.
constexpr int32_t PtPackPoint(int h, int v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint32_t>(static_cast<uint16_t>(v)));
}
constexpr int PtPointH(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }
constexpr int PtPointV(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) & 0xFFFF); }

// The 32-bit message at byte 2 and the packed point at byte 10 of a record, read as the bytes
// lie (the record is packed, so neither is aligned).
inline uint32_t PtEventMessage(const PtHostEvent& event) {
  uint32_t message;
  std::memcpy(&message, reinterpret_cast<const unsigned char*>(&event) + 2, sizeof message);
  return message;
}
inline int32_t PtEventPoint(const PtHostEvent& event) {
  int32_t point;
  std::memcpy(&point, reinterpret_cast<const unsigned char*>(&event) + 10, sizeof point);
  return point;
}
