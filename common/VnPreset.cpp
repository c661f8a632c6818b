#include "common/VnPreset.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "common/util/VnAlloc.h"
#include "common/util/VnCLocale.h"
#include "common/util/VnList.h"
#include "common/util/VnTextScanner.h"

namespace {

constexpr const char* kSpace = " \t\r\n";
constexpr int kValuesPerLine = 6;

// A preset is a list node: its first field is the link, like VnListNode's, and a preset list
// has a list's two ends.
static_assert(offsetof(VnPreset, next) == 0);
static_assert(sizeof(VnPresetList) == sizeof(VnList));
VnList* AsList(VnPresetList* list) { return reinterpret_cast<VnList*>(list); }
const VnList* AsList(const VnPresetList* list) { return reinterpret_cast<const VnList*>(list); }
VnListNode* AsNode(VnPreset* preset) { return reinterpret_cast<VnListNode*>(preset); }

char* CopyText(const char* text, size_t length) {
  if (length > static_cast<size_t>(INT_MAX) - 1) return nullptr;
  char* copy = static_cast<char*>(MemAlloc(static_cast<int>(length) + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

char* CopyText(const char* text) {
  if (!text) text = "";
  return CopyText(text, std::strlen(text));
}

// One line of a file, with its line end; owned by the reader. Lines are counted, and one
// longer than a preset file's lines can be is refused before its buffer grows past that.
class LineReader {
 public:
  explicit LineReader(FILE* file) : file_(file) {}
  ~LineReader() { MemFree(line_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  enum Result { kLine, kEnd, kTooLong, kFailed };

  // kEnd at the end of the file with nothing read; kTooLong for a line of more than
  // kPresetMaxLineLength characters before its line feed (the rest of it is left unread);
  // kFailed when the buffer cannot grow.
  Result Next() {
    length_ = 0;
    int c;
    while ((c = std::getc(file_)) != EOF) {
      if (c != '\n' && length_ == kPresetMaxLineLength) {
        ++number_;
        return kTooLong;
      }
      if (!Put(static_cast<char>(c))) return kFailed;
      if (c == '\n') break;
    }
    if (c == EOF && length_ == 0) return kEnd;
    ++number_;
    return Put(0) ? kLine : kFailed;
  }

  const char* Text() const { return line_; }
  // Characters before the terminator that Next stored.
  int Length() const { return length_ - 1; }
  // The 1-based number of the line Next read last.
  int Number() const { return number_; }

 private:
  bool Put(char c) {
    if (length_ == capacity_) {
      // Room for the longest line, its line feed and the terminator, and never more.
      constexpr int kLargest = kPresetMaxLineLength + 2;
      const int grown = capacity_ ? std::min(capacity_ * 2, kLargest) : 256;
      if (grown <= capacity_) return false;
      char* bigger = static_cast<char*>(MemAlloc(grown));
      if (!bigger) return false;
      if (line_) std::memcpy(bigger, line_, static_cast<size_t>(length_));
      MemFree(line_);
      line_ = bigger;
      capacity_ = grown;
    }
    line_[length_++] = c;
    return true;
  }

  FILE* file_;
  char* line_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
  int number_ = 0;
};

// The scanner collects what it consumes into its own buffer, so it must be able to hold a
// whole line: a quoted name or a number may run to the line's end.
bool FitScanner(VnTextScanner& scanner, int lineLength) {
  if (lineLength > INT_MAX - 2) return false;
  int wanted = lineLength + 2;
  if (scanner.Capacity() >= wanted) return true;
  scanner.Init(wanted, 0);
  // Init cannot report a failed allocation; a scanner without a buffer collects nothing.
  scanner.PutChar('#');
  bool collected = scanner.Text()[0] == '#';
  scanner.Clear();
  return collected;
}

bool FirstWordIsPreset(VnTextScanner& scanner, const char* line) {
  const char* cursor = line;
  return std::strcmp(scanner.TakeWord(&cursor), "preset") == 0;
}

// Integer keys read like atoi: leading white space, an optional sign, digits; anything after
// them is ignored and no digits read as 0. false when the number does not fit a long.
bool ParseInteger(const char* text, long* value) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno == ERANGE) return false;
  *value = (end == text) ? 0 : v;
  return true;
}

// What a header line holds.
struct Header {
  char* name = nullptr;
  char* plug = nullptr;
  int version = 0;
  int numParams = 0;

  ~Header() {
    MemFree(name);
    MemFree(plug);
  }
};

// The key = value pairs after the word "preset". false on a syntax error or an allocation
// failure.
bool ParseHeader(VnTextScanner& scanner, const char* line, Header* header) {
  const char* cursor = line;
  scanner.TakeWord(&cursor);  // "preset"
  for (;;) {
    scanner.SkipSpace(&cursor);
    if (!*cursor) return true;
    const char* keyStart = cursor;
    scanner.TakeUntil(&cursor, kSpace);
    size_t keyLength = static_cast<size_t>(cursor - keyStart);
    auto isKey = [&](const char* key) {
      return keyLength == std::strlen(key) && std::strncmp(keyStart, key, keyLength) == 0;
    };
    scanner.SkipSpace(&cursor);
    if (*cursor != '=') return false;
    ++cursor;
    scanner.SkipSpace(&cursor);

    const char* value;
    if (*cursor == '"') {
      ++cursor;
      value = scanner.TakeUntil(&cursor, "\"");
      if (*cursor != '"') return false;
      ++cursor;
    } else {
      value = scanner.TakeUntil(&cursor, ",\r\n");
    }
    // After a quoted value only a comma right at the closing quote ends the pair.
    if (*cursor == ',') ++cursor;

    if (isKey("name") || isKey("plug")) {
      char** slot = isKey("name") ? &header->name : &header->plug;
      MemFree(*slot);
      *slot = CopyText(value);
      if (!*slot) return false;
    } else if (isKey("version")) {
      long v = 0;
      if (!ParseInteger(value, &v) || v < INT_MIN || v > INT_MAX) return false;
      header->version = static_cast<int>(v);
    } else if (isKey("numparam")) {
      long v = 0;
      // A count outside the file's limit is an error, never an allocation to try.
      if (!ParseInteger(value, &v) || v < 0 || v > kPresetMaxParams) return false;
      header->numParams = static_cast<int>(v);
    }
  }
}

// A number read from a file as a value. One beyond single precision keeps its sign at the
// largest float, never infinity.
float ToValue(double number) { return static_cast<float>(std::clamp(number, -double{FLT_MAX}, double{FLT_MAX})); }

// Takes numbers from the start of the line until one is missing or the preset is full.
void TakeValues(VnTextScanner& scanner, const char* line, VnPreset* preset, int* count) {
  const char* cursor = line;
  double number = 0;
  while (*count < preset->numParams && scanner.ReadNumber(&cursor, &number))
    preset->values[(*count)++] = ToValue(number);
}

bool WriteText(FILE* file, const char* text) { return std::fputs(text, file) >= 0; }

// A header value is written in one of the two forms the reader knows. A quoted text ends at
// the next quote; a bare one at a comma or a line end, and the reader skips white space before
// it and takes a leading quote as the start of a quoted text. Whatever the reader gives back
// fits one of them: a quoted value holds no quote, a bare one none of the rest.
enum class TextForm { kQuoted, kBare, kNone };

bool QuotedReadsBack(const char* text) { return !std::strpbrk(text, "\"\n"); }

bool BareReadsBack(const char* text) {
  const bool leadingSpace = *text && std::strchr(kSpace, *text);
  return *text != '"' && !leadingSpace && !std::strpbrk(text, ",\r\n");
}

// The form to write text in: preferred (the form files have always used for that key) when
// it reads back, else the other when that does.
TextForm FormOf(const char* text, TextForm preferred) {
  if (!text) text = "";
  const bool quoted = QuotedReadsBack(text);
  const bool bare = BareReadsBack(text);
  if (preferred == TextForm::kQuoted) return quoted ? TextForm::kQuoted : bare ? TextForm::kBare : TextForm::kNone;
  return bare ? TextForm::kBare : quoted ? TextForm::kQuoted : TextForm::kNone;
}

bool WriteValue(FILE* file, const char* text, TextForm preferred) {
  if (!text) text = "";
  if (FormOf(text, preferred) == TextForm::kQuoted)
    return WriteText(file, "\"") && WriteText(file, text) && WriteText(file, "\"");
  return WriteText(file, text);
}

// The shortest of "%g" and its longer forms that reads back as the same float, so a preset
// written and read again is the same preset; most values keep their six-digit text.
void FormatValue(char* out, size_t size, float value) {
  for (int digits = 6; digits < 9; ++digits) {
    FormatC(out, size, "%.*g", digits, static_cast<double>(value));
    if (ToValue(AtofC(out)) == value) return;
  }
  FormatC(out, size, "%.9g", static_cast<double>(value));
}

}  // namespace

int InitPreset(VnPreset* preset, const char* name, const char* plug, int version, int numParams) {
  if (!preset) return 0;
  *preset = VnPreset{};
  if (numParams < 0) return 0;
  char* nameCopy = CopyText(name);
  char* plugCopy = CopyText(plug);
  float* values = nullptr;
  if (numParams > 0 && static_cast<size_t>(numParams) <= INT_MAX / sizeof(float))
    values = static_cast<float*>(MemAllocZeroed(numParams * static_cast<int>(sizeof(float))));
  if (!nameCopy || !plugCopy || (numParams > 0 && !values)) {
    MemFree(nameCopy);
    MemFree(plugCopy);
    MemFree(values);
    return 0;
  }
  preset->name = nameCopy;
  preset->plug = plugCopy;
  preset->version = version;
  preset->numParams = numParams;
  preset->values = values;
  return 1;
}

VnPreset* NewPreset(const char* name, const char* plug, int version, int numParams) {
  auto* preset = static_cast<VnPreset*>(MemAlloc(sizeof(VnPreset)));
  if (!preset) return nullptr;
  if (!InitPreset(preset, name, plug, version, numParams)) {
    MemFree(preset);
    return nullptr;
  }
  return preset;
}

void FreePresetData(VnPreset* preset) {
  if (!preset) return;
  MemFree(preset->name);
  MemFree(preset->plug);
  MemFree(preset->values);
  preset->name = nullptr;
  preset->plug = nullptr;
  preset->values = nullptr;
  preset->numParams = 0;
}

void DeletePreset(VnPreset* preset) {
  if (!preset) return;
  FreePresetData(preset);
  MemFree(preset);
}

VnPreset* CopyPreset(const VnPreset* preset) {
  if (!preset) return nullptr;
  VnPreset* copy = NewPreset(preset->name, preset->plug, preset->version, preset->numParams);
  if (copy && preset->numParams > 0)
    std::memcpy(copy->values, preset->values, sizeof(float) * static_cast<size_t>(preset->numParams));
  return copy;
}

int AssignPreset(const VnPreset* source, VnPreset** slot) {
  if (!slot) return 0;
  VnPreset* copy = CopyPreset(source);
  if (source && !copy) return 0;
  DeletePreset(*slot);
  *slot = copy;
  return 1;
}

int PresetValuesEqual(const VnPreset* a, const VnPreset* b) {
  if (!a || !b || b->numParams < a->numParams) return 0;
  for (int i = 0; i < a->numParams; ++i)
    if (a->values[i] != b->values[i]) return 0;
  return 1;
}

void PresetListInit(VnPresetList* list) { ListInit(AsList(list)); }

void PresetListAppend(VnPresetList* list, VnPreset* preset) { ListAppend(AsList(list), AsNode(preset)); }

int PresetListRemove(VnPresetList* list, VnPreset* preset) { return ListRemove(AsList(list), AsNode(preset)); }

int PresetListCount(const VnPresetList* list) { return ListCount(AsList(list)); }

namespace {
bool HasPlug(const VnPreset* preset, const char* plug) {
  return preset->plug && plug && std::strcmp(preset->plug, plug) == 0;
}
}  // namespace

VnPreset* PresetListNthOfPlug(const VnPresetList* list, const char* plug, int n) {
  if (!list || n < 0) return nullptr;
  for (VnPreset* preset = list->head; preset; preset = preset->next)
    if (HasPlug(preset, plug) && n-- == 0) return preset;
  return nullptr;
}

int PresetListCountOfPlug(const VnPresetList* list, const char* plug) {
  int count = 0;
  for (const VnPreset* preset = list ? list->head : nullptr; preset; preset = preset->next)
    if (HasPlug(preset, plug)) ++count;
  return count;
}

void ClearPresetList(VnPresetList* list) {
  if (!list) return;
  VnPreset* preset = list->head;
  while (preset) {
    VnPreset* next = preset->next;
    DeletePreset(preset);
    preset = next;
  }
  PresetListInit(list);
}

namespace {

// Ends a reading: where and why, for a caller that asked.
int Stop(VnPresetReadStop* stop, VnPresetReadProblem problem, int line) {
  if (stop) *stop = {problem, problem == kPresetReadComplete ? 0 : line};
  return problem == kPresetReadComplete ? 1 : 0;
}

VnPresetReadProblem ProblemOf(LineReader::Result got, FILE* file) {
  if (got == LineReader::kTooLong) return kPresetReadLongLine;
  if (got == LineReader::kFailed || std::ferror(file)) return kPresetReadFailed;
  return kPresetReadCutShort;
}

}  // namespace

int ReadPresetFile(FILE* file, VnPresetList* list, VnPresetReadStop* stop) {
  if (!file || !list) return Stop(stop, kPresetReadFailed, 0);
  LineReader reader(file);
  VnTextScanner scanner;
  for (;;) {
    LineReader::Result got = reader.Next();
    if (got == LineReader::kEnd)
      return Stop(stop, std::ferror(file) ? kPresetReadFailed : kPresetReadComplete, reader.Number() + 1);
    if (got != LineReader::kLine) return Stop(stop, ProblemOf(got, file), reader.Number());
    if (!FitScanner(scanner, reader.Length())) return Stop(stop, kPresetReadFailed, reader.Number());
    const char* line = reader.Text();
    if (line[0] == ';') continue;
    const char* cursor = line;
    scanner.SkipSpace(&cursor);
    if (!*cursor) continue;
    const int headerLine = reader.Number();
    if (!FirstWordIsPreset(scanner, line)) return Stop(stop, kPresetReadSyntax, headerLine);

    Header header;
    if (!ParseHeader(scanner, line, &header)) return Stop(stop, kPresetReadSyntax, headerLine);
    VnPreset* preset = NewPreset(header.name, header.plug, header.version, header.numParams);
    if (!preset) return Stop(stop, kPresetReadFailed, headerLine);
    int count = 0;
    while (count < preset->numParams) {
      got = reader.Next();
      VnPresetReadProblem problem = kPresetReadComplete;
      if (got != LineReader::kLine)
        problem = ProblemOf(got, file);
      else if (!FitScanner(scanner, reader.Length()))
        problem = kPresetReadFailed;
      else if (FirstWordIsPreset(scanner, reader.Text()))
        problem = kPresetReadCutShort;
      // A preset cut short, by the end of the file or by the next header, is dropped: the
      // header holds no numbers, and taking the next preset's values would mix two presets.
      if (problem != kPresetReadComplete) {
        DeletePreset(preset);
        return Stop(stop, problem, problem == kPresetReadCutShort ? headerLine : reader.Number());
      }
      TakeValues(scanner, reader.Text(), preset, &count);
    }
    PresetListAppend(list, preset);
  }
}

const char* PresetReadProblemText(VnPresetReadProblem problem) {
  switch (problem) {
    case kPresetReadComplete:
      return "read to its end";
    case kPresetReadSyntax:
      return "not a preset header";
    case kPresetReadCutShort:
      return "a preset with fewer values than its header counts";
    case kPresetReadLongLine:
      return "a line longer than 1 MiB";
    case kPresetReadFailed:
    default:
      return "a read error, or too little memory to read it";
  }
}

int PresetIsWritable(const VnPreset* preset) {
  if (!preset || preset->numParams < 0 || preset->numParams > kPresetMaxParams) return 0;
  if (preset->numParams > 0 && !preset->values) return 0;
  // The header's fixed text and two numbers take well under this much.
  constexpr size_t kHeaderFrame = 128;
  const size_t texts = std::strlen(preset->name ? preset->name : "") + std::strlen(preset->plug ? preset->plug : "");
  if (texts > kPresetMaxLineLength - kHeaderFrame) return 0;
  return FormOf(preset->name, TextForm::kQuoted) != TextForm::kNone &&
         FormOf(preset->plug, TextForm::kBare) != TextForm::kNone;
}

int WritePreset(FILE* file, const VnPreset* preset) {
  if (!file || !PresetIsWritable(preset)) return 0;
  for (int i = 0; i < preset->numParams; ++i)
    if (!std::isfinite(preset->values[i])) return 0;

  char number[64];
  bool ok = WriteText(file, "preset name = ") && WriteValue(file, preset->name, TextForm::kQuoted) &&
            WriteText(file, ", plug = ") && WriteValue(file, preset->plug, TextForm::kBare);
  FormatC(number, sizeof number, ", version = %d, numparam = %d\r\n", preset->version, preset->numParams);
  ok = ok && WriteText(file, number);
  for (int i = 0; ok && i < preset->numParams; ++i) {
    FormatValue(number, sizeof number, preset->values[i]);
    bool lineEnds = (i + 1) % kValuesPerLine == 0 || i + 1 == preset->numParams;
    ok = WriteText(file, number) && WriteText(file, lineEnds ? "\r\n" : " ");
  }
  return ok && !std::ferror(file) ? 1 : 0;
}

int WritePresetList(FILE* file, const VnPresetList* list) {
  if (!file || !list) return 0;
  int allWritten = 1;
  for (const VnPreset* preset = list->head; preset; preset = preset->next)
    if (!WritePreset(file, preset)) allWritten = 0;
  return allWritten;
}
