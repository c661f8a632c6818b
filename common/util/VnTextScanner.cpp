#include "common/util/VnTextScanner.h"

#include <climits>
#include <cstring>

#include "common/util/VnAlloc.h"
#include "common/util/VnCLocale.h"

namespace {
constexpr const char* kSpace = " \t\n\r";
constexpr const char* kBlanks = " \t";
constexpr const char* kDigits = "0123456789";
}  // namespace

VnTextScanner::~VnTextScanner() { MemFree(buffer_); }

void VnTextScanner::Init(int capacity, int flags) {
  MemFree(buffer_);
  capacity_ = capacity < 1 ? 1 : capacity;
  flags_ = flags;
  // The buffer's size, capacity + 1, must be an int: beyond that the scanner has no buffer.
  buffer_ = capacity_ < INT_MAX ? static_cast<char*>(MemAllocZeroed(capacity_ + 1)) : nullptr;
  // Without a buffer the scanner holds nothing, and says so to whoever sizes it again.
  if (!buffer_) capacity_ = 0;
  writePos_ = buffer_;
}

bool VnTextScanner::Has(const char* set, char c) const {
  // The terminator is never a member, even though strchr would find it.
  return c != 0 && std::strchr(set, c) != nullptr;
}

void VnTextScanner::Clear() {
  writePos_ = buffer_;
  if (buffer_) *buffer_ = 0;
}

void VnTextScanner::PutChar(char c) {
  if (!buffer_ || writePos_ - buffer_ >= capacity_ - 1) return;
  *writePos_++ = c;
  *writePos_ = 0;
}

void VnTextScanner::Append(const char* text, int length) {
  for (int i = 0; text && i < length; ++i) PutChar(text[i]);
}

const char* VnTextScanner::TakeWhile(const char** cursor, const char* set) {
  Clear();
  while (Has(set, **cursor)) PutChar(*(*cursor)++);
  return Text();
}

const char* VnTextScanner::TakeOne(const char** cursor, const char* set) {
  Clear();
  if (Has(set, **cursor)) PutChar(*(*cursor)++);
  return Text();
}

const char* VnTextScanner::TakeUntil(const char** cursor, const char* set) {
  Clear();
  while (**cursor && !Has(set, **cursor)) PutChar(*(*cursor)++);
  return Text();
}

void VnTextScanner::SkipSpace(const char** cursor) { TakeWhile(cursor, kSpace); }

void VnTextScanner::SkipBlanks(const char** cursor) { TakeWhile(cursor, kBlanks); }

const char* VnTextScanner::TakeWord(const char** cursor) {
  SkipBlanks(cursor);
  return TakeUntil(cursor, kSpace);
}

int VnTextScanner::ScanNumber(const char** cursor) {
  SkipSpace(cursor);
  const char* start = *cursor;
  // Digits are judged by what was consumed, not collected: a small buffer may hold none.
  auto consumed = [&](const char* set) {
    const char* before = *cursor;
    TakeWhile(cursor, set);
    return *cursor != before;
  };
  consumed("-");
  bool digits = consumed(kDigits);
  consumed(".");
  digits = consumed(kDigits) || digits;
  if (!digits) return 0;
  if (**cursor == 'e' || **cursor == 'E') {
    ++*cursor;
    TakeOne(cursor, "+-");
    if (!consumed(kDigits)) return 0;
  }
  Clear();
  Append(start, static_cast<int>(*cursor - start));
  return 1;
}

int VnTextScanner::ReadNumber(const char** cursor, double* value) {
  if (!ScanNumber(cursor)) return 0;
  if ((flags_ & kNumberNeedsDelimiter) && **cursor && !Has(kSpace, **cursor)) return 0;
  if (value) *value = AtofC(Text());
  return 1;
}

int VnTextScanner::ReadFloat(const char** cursor, float* value) {
  double d = 0;
  if (!ReadNumber(cursor, &d)) return 0;
  if (value) *value = static_cast<float>(d);
  return 1;
}
