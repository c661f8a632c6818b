// A bounded text scanner: reads words and numbers from a text through a cursor and collects
// what it consumes into its own buffer. Every Take/Scan operation first empties the buffer and
// returns it; characters consumed after the buffer is full are consumed but not collected.
#pragma once

class VnTextScanner {
 public:
  VnTextScanner() = default;
  VnTextScanner(int capacity, int flags) { Init(capacity, flags); }
  ~VnTextScanner();
  VnTextScanner(const VnTextScanner&) = delete;
  VnTextScanner& operator=(const VnTextScanner&) = delete;

  // Flag bit 0: a number must be followed by white space or the end of the text.
  static constexpr int kNumberNeedsDelimiter = 1;

  // The buffer holds at most capacity - 1 characters and a terminator.
  void Init(int capacity, int flags);

  const char* TakeWhile(const char** cursor, const char* set);
  const char* TakeOne(const char** cursor, const char* set);
  const char* TakeUntil(const char** cursor, const char* set);
  void SkipSpace(const char** cursor);
  void SkipBlanks(const char** cursor);
  const char* TakeWord(const char** cursor);

  // A run of '-', digits, a run of '.', digits (at least one digit in all), then optionally
  // 'e' or 'E', a sign and digits. 1 and the number's text in the buffer, else 0.
  int ScanNumber(const char** cursor);
  int ReadNumber(const char** cursor, double* value);
  int ReadFloat(const char** cursor, float* value);

  // Collect without emptying first.
  void Append(const char* text, int length);
  void PutChar(char c);
  void Clear();

  const char* Text() const { return buffer_ ? buffer_ : ""; }
  int Capacity() const { return capacity_; }
  int Flags() const { return flags_; }

 private:
  bool Has(const char* set, char c) const;

  int capacity_ = 0;
  int flags_ = 0;
  char* buffer_ = nullptr;
  char* writePos_ = nullptr;
};
