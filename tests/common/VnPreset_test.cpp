/*
 * Tests the preset text format and the preset record and list functions. Each test turns strings
 * into temporary files with MemFile, passes them to ReadPresetFile, and captures what WritePreset
 * or WritePresetList puts into a fresh MemFile. PresetList owns a VnPresetList for the length of a
 * test and frees whatever was appended or read. Some tests swap gMemAllocHook to record or refuse
 * allocations, and they set it back to nullptr right after the calls under test. Every random test
 * uses a fixed mt19937 seed, so each run draws the same cases.
 */
#include "common/VnPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/util/VnAlloc.h"

namespace {

// A temporary file holding bytes, opened for reading and writing in binary mode.
class MemFile {
 public:
  // Bytes are written only when there are some. The rewind puts the position back at byte 0 so
  // that a reader starts at the first byte.
  explicit MemFile(const std::string& bytes = "") : file_(std::tmpfile()) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }
  // A file from std::tmpfile is removed when it is closed, so no test leaves files behind.
  ~MemFile() { std::fclose(file_); }
  FILE* get() const { return file_; }
  // The flush and rewind are needed because a stream in update mode may not switch from writing to
  // reading without a flush or a positioning call. The whole file is returned, and the position is
  // left at its end.
  std::string Bytes() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    int c;
    while ((c = std::getc(file_)) != EOF) out.push_back(static_cast<char>(c));
    return out;
  }

 private:
  FILE* file_;
};

// Holds the fields a test expects in one preset read from a file. Values are compared with
// EXPECT_FLOAT_EQ.
struct Expected {
  std::string name;
  std::string plug;
  int version;
  std::vector<float> values;
};

// The list is set up on construction and cleared on destruction, so presets appended to it or read
// into it are freed at the end of scope. Items walks the next pointers from head, so a test can
// index presets by their place in the list.
class PresetList {
 public:
  PresetList() { PresetListInit(&list); }
  ~PresetList() { ClearPresetList(&list); }
  std::vector<const VnPreset*> Items() const {
    std::vector<const VnPreset*> out;
    for (const VnPreset* p = list.head; p; p = p->next) out.push_back(p);
    return out;
  }
  VnPresetList list;
};

// The preset's count is the vector's size, and the values are copied in order. The caller deletes
// the result.
VnPreset* MakePreset(const char* name, const char* plug, int version, const std::vector<float>& values) {
  VnPreset* preset = NewPreset(name, plug, version, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) preset->values[i] = values[i];
  return preset;
}

// Returns whatever bytes the write left in a fresh file, even when WritePreset refuses the preset.
// The refusal tests rely on that being an empty string. The result code is passed out only when
// asked for.
std::string WriteToBytes(const VnPreset* preset, int* result = nullptr) {
  MemFile file;
  int r = WritePreset(file.get(), preset);
  if (result) *result = r;
  return file.Bytes();
}

// Pins the written form: a header line, then at most six blank-separated values per line, each
// line ending in CRLF. In the first case, 8 values give a line of 6 and a line of 2. A preset with
// no values gets no value line at all.
TEST(PresetFile, WritesTheExactBytes) {
  const struct {
    const char* name;
    std::vector<float> values;
    const char* bytes;
  } cases[] = {
      {"Bass v4", {0, 1, 80, 1.41421f, -30, 6271.63f, 0.01f, 20000},
       "preset name = \"Bass v4\", plug = Kelvarine 5, version = 547, numparam = 8\r\n"
       "0 1 80 1.41421 -30 6271.63\r\n"
       "0.01 20000\r\n"},
      // Six digits unless they would give another float back.
      {"Root 2", {1.41421356f, 15000.37f, 12345.6f},
       "preset name = \"Root 2\", plug = Kelvarine 5, version = 547, numparam = 3\r\n"
       "1.4142135 15000.37 12345.6\r\n"},
      // A full last line gets no empty line after it.
      {"Six", {1, 2, 3, 4, 5, 6.5f},
       "preset name = \"Six\", plug = Kelvarine 5, version = 547, numparam = 6\r\n"
       "1 2 3 4 5 6.5\r\n"},
      {"", {}, "preset name = \"\", plug = Kelvarine 5, version = 547, numparam = 0\r\n"},
      {"Tiny", {1e-7f, -123456789.0f, 0.5f},
       "preset name = \"Tiny\", plug = Kelvarine 5, version = 547, numparam = 3\r\n"
       "1e-07 -1.2345679e+08 0.5\r\n"},
  };
  // Each case builds its preset, writes it, checks both the bytes and the result 1, and frees the
  // preset.
  for (const auto& c : cases) {
    VnPreset* preset = MakePreset(c.name, "Kelvarine 5", 547, c.values);
    int result = 0;
    EXPECT_EQ(WriteToBytes(preset, &result), c.bytes) << c.name;
    EXPECT_EQ(result, 1);
    DeletePreset(preset);
  }
}

TEST(PresetFile, NumbersIgnoreTheProcessLocale) {
  // The name returned by setlocale is copied into a string, because later setlocale calls may
  // overwrite the buffer it points into. Two common spellings of the German locale are tried, and
  // the test is skipped when neither exists.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no locale with a decimal comma";
  VnPreset* preset = MakePreset("Komma", "Kelvarine 5", 547, {1.5f, -0.25f});
  std::string bytes = WriteToBytes(preset);
  PresetList read;
  MemFile file(bytes);
  int result = ReadPresetFile(file.get(), &read.list);
  // The locale is restored before any check, so no failing assertion can leave the process with a
  // decimal comma.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(bytes, "preset name = \"Komma\", plug = Kelvarine 5, version = 547, numparam = 2\r\n1.5 -0.25\r\n");
  EXPECT_EQ(result, 1);
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0]->values[0], 1.5f);
  EXPECT_EQ(read.Items()[0]->values[1], -0.25f);
  DeletePreset(preset);
}

TEST(PresetFile, RoundTripOf103ValuesKeepsSixDigits) {
  std::vector<float> values;
  // Value i is (-1.7)^(i mod 23) times (i + 0.123456789). Signs alternate and magnitudes span
  // several orders; value 0 is about 0.123457.
  for (int i = 0; i < 103; ++i) values.push_back(static_cast<float>(std::pow(-1.7, i % 23) * (i + 0.123456789)));
  PresetList written;
  PresetListAppend(&written.list, MakePreset("Bass v4", "Kelvarine 5", 547, values));
  PresetListAppend(&written.list, MakePreset("Second", "KV EQ", 12, {3, 4}));
  MemFile file;
  EXPECT_EQ(WritePresetList(file.get(), &written.list), 1);
  std::string bytes = file.Bytes();
  // 17 full lines and one with the 103rd value, after the header.
  size_t firstPreset = bytes.find("preset name = \"Second\"");
  // Only line feeds before the second preset's header are counted: one for the header, plus 17
  // lines of six values and one line for the 103rd value.
  size_t lineEnds = 0;
  for (size_t i = 0; i < firstPreset; ++i) lineEnds += bytes[i] == '\n';
  EXPECT_EQ(lineEnds, 1u + 18u);

  PresetList read;
  MemFile again(bytes);
  EXPECT_EQ(ReadPresetFile(again.get(), &read.list), 1);
  auto items = read.Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(items[0]->name, "Bass v4");
  EXPECT_STREQ(items[0]->plug, "Kelvarine 5");
  EXPECT_EQ(items[0]->version, 547);
  ASSERT_EQ(items[0]->numParams, 103);
  for (int i = 0; i < 103; ++i)
    EXPECT_NEAR(items[0]->values[i], values[i], 5e-6 * std::fabs(values[i])) << i;
  EXPECT_STREQ(items[1]->plug, "KV EQ");
  EXPECT_EQ(items[1]->version, 12);
  // Presets fresh from a file carry modified equal to 0.
  EXPECT_EQ(items[1]->modified, 0);
}

TEST(PresetFile, ReadsTheTableOfSmallFiles) {
  // The header ends at "numparam = ", so each case appends its own count.
  const std::string header = "preset name = \"A\", plug = P, version = 1, numparam = ";
  const std::string longName(300, 'n');
  const struct {
    const char* what;
    std::string text;
    int result;
    std::vector<Expected> presets;
  } cases[] = {
      {"empty file", "", 1, {}},
      {"comments and blank lines only", ";one\r\n\r\n \t\r\n;two", 1, {}},
      {"a first word other than preset stops with what was read",
       header + "1\r\n5\r\n ;indented comment\r\n" + header + "1\r\n6\r\n", 0, {{"A", "P", 1, {5}}}},
      {"a comma right after the closing quote", "preset name = \"A\",plug = P, numparam = 1\r\n7\r\n", 1,
       {{"A", "P", 0, {7}}}},
      {"a blank before the comma after a quote", "preset name = \"A\" , plug = P, numparam = 1\r\n7\r\n", 0, {}},
      {"a quote without its end", "preset name = \"A, plug = P\r\n", 0, {}},
      {"a key without =", "preset name \"A\"\r\n", 0, {}},
      {"a plug name keeps its inner blank", "preset name = \"A\", plug = Kelvarine 5, version = 547, numparam = 0\r\n",
       1, {{"A", "Kelvarine 5", 547, {}}}},
      {"missing keys", "preset\r\n", 1, {{"", "", 0, {}}}},
      {"unknown keys are ignored", "preset colour = red, name = \"A\", numparam = 1\r\n3\r\n", 1, {{"A", "", 0, {3}}}},
      {"values one per line", header + "3\r\n1\r\n2\r\n3\r\n", 1, {{"A", "P", 1, {1, 2, 3}}}},
      {"the scan of a line stops at a word", header + "3\r\n1 2 x 3\r\n4\r\n", 1, {{"A", "P", 1, {1, 2, 4}}}},
      {"numbers after the last value are ignored", header + "2\r\n1 2 3\r\n", 1, {{"A", "P", 1, {1, 2}}}},
      {"numbers as the scanner reads them", header + "5\r\n-.5 1.5e2 2E-1 --3 1e999\r\n", 1,
       {{"A", "P", 1, {-0.5f, 150, 0.2f, 0, FLT_MAX}}}},
      {"LF line ends and no end on the last line", "preset name = \"A\", numparam = 2\n1\n2", 1, {{"A", "", 0, {1, 2}}}},
      {"a file that ends inside the values", header + "1\r\n5\r\n" + header + "4\r\n1 2\r\n", 0,
       {{"A", "P", 1, {5}}}},
      {"a header inside the values ends the short preset",
       header + "3\r\n1 2\r\n" + header + "1\r\n9\r\n", 0, {}},
      {"numparam -1", header + "-1\r\n", 0, {}},
      {"numparam 10^9", header + "1000000000\r\n1\r\n", 0, {}},
      {"numparam past any long", header + "99999999999999999999999\r\n", 0, {}},
      {"numparam 4097", header + "4097\r\n", 0, {}},
      {"a 300-character name", "preset name = \"" + longName + "\", plug = Kelvarine 5, version = 547, numparam = 1\r\n8\r\n",
       1, {{longName, "Kelvarine 5", 547, {8}}}},
  };
  // Each case checks the result, the number of presets read, and every field of each preset. When
  // reading stops early, the presets read before the problem stay in the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PresetList read;
    MemFile file(c.text);
    EXPECT_EQ(ReadPresetFile(file.get(), &read.list), c.result);
    auto items = read.Items();
    ASSERT_EQ(items.size(), c.presets.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->name, c.presets[i].name);
      EXPECT_EQ(items[i]->plug, c.presets[i].plug);
      EXPECT_EQ(items[i]->version, c.presets[i].version);
      ASSERT_EQ(items[i]->numParams, static_cast<int>(c.presets[i].values.size()));
      for (int k = 0; k < items[i]->numParams; ++k) EXPECT_FLOAT_EQ(items[i]->values[k], c.presets[i].values[k]) << k;
    }
    // The list's tail must point at the last preset, or be null when nothing was read.
    EXPECT_EQ(read.list.tail, items.empty() ? nullptr : items.back());
  }
}

// 4096 is the largest count the reader takes; the table above refuses 4097. The single value line
// is about 19,000 bytes long.
TEST(PresetFile, LongValueLinesAndTheLargestCountAreRead) {
  std::string text = "preset name = \"Big\", numparam = 4096\r\n";
  for (int i = 0; i < 4096; ++i) text += std::to_string(i) + (i == 4095 ? "\r\n" : " ");
  PresetList read;
  MemFile file(text);
  EXPECT_EQ(ReadPresetFile(file.get(), &read.list), 1);
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0]->values[4095], 4095.0f);
}

// Largest size requested through the hook since a test last reset it to 0.
int gLargestRequest = 0;
// Records the request, then allocates with malloc, so reading goes on normally while it is
// measured.
void* RecordingAlloc(int size) {
  if (size > gLargestRequest) gLargestRequest = size;
  return std::malloc(static_cast<size_t>(size));
}

// A count of INT_MAX must be refused before any value array is made for it, so no request reaches
// 4096 bytes.
TEST(PresetFile, AnAbsurdCountAllocatesNothingLarge) {
  gLargestRequest = 0;
  gMemAllocHook = RecordingAlloc;
  PresetList read;
  MemFile file("preset name = \"A\", numparam = 2147483647\r\n1\r\n");
  int result = ReadPresetFile(file.get(), &read.list);
  gMemAllocHook = nullptr;
  EXPECT_EQ(result, 0);
  EXPECT_LT(gLargestRequest, 4096);
}

// Where and why a reading stops: the line of the problem (a cut-short preset's header line),
// and lines up to the limit still read.
TEST(PresetFile, SaysWhereAndWhyTheReadingStopped) {
  const std::string header = "preset name = \"A\", plug = P, version = 1, numparam = ";
  const std::string good = header + "1\r\n5\r\n";
  // With "7" in front and CRLF behind, a value line holds kPresetMaxLineLength bytes before its
  // line feed, counting the carriage return. The "one past" case below holds one byte more.
  const std::string limitLine(static_cast<size_t>(kPresetMaxLineLength) - 2, ' ');
  const struct {
    const char* what;
    std::string text;
    VnPresetReadProblem problem;
    int line;
    size_t presets;
  } cases[] = {
      {"a clean file", ";c\r\n" + good + good, kPresetReadComplete, 0, 2},
      {"a word where a header must be", good + "\r\nhello\r\n", kPresetReadSyntax, 4, 1},
      {"a key without =", good + "preset name \"B\"\r\n", kPresetReadSyntax, 3, 1},
      {"the file ends inside the values", good + ";c\r\n" + header + "3\r\n1 2\r\n", kPresetReadCutShort, 4, 1},
      {"a header inside the values", good + header + "3\r\n1\r\n" + good, kPresetReadCutShort, 3, 1},
      {"a line one past the limit", good + std::string(static_cast<size_t>(kPresetMaxLineLength) + 1, 'x') + "\n",
       kPresetReadLongLine, 3, 1},
      {"zero bytes without a line end", good + std::string(3 << 20, '\0'), kPresetReadLongLine, 3, 1},
      {"values on a line at the limit", header + "1\r\n7" + limitLine + "\r\n", kPresetReadComplete, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PresetList read;
    MemFile file(c.text);
    VnPresetReadStop stop{kPresetReadFailed, -1};
    // Only a complete reading returns 1.
    EXPECT_EQ(ReadPresetFile(file.get(), &read.list, &stop), c.problem == kPresetReadComplete ? 1 : 0);
    EXPECT_EQ(stop.problem, c.problem) << PresetReadProblemText(stop.problem);
    EXPECT_EQ(stop.line, c.line);
    EXPECT_EQ(read.Items().size(), c.presets);
  }
}

// An endless line (a device of zero bytes) is refused after the limit: the reader's largest
// buffer is the longest line, not the file.
TEST(PresetFile, AnEndlessLineTakesNoMoreThanTheLongestLine) {
  // /dev/zero never ends and holds no line feed, so reading it can stop only at the line limit.
  FILE* zeros = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zeros, nullptr);
  gLargestRequest = 0;
  gMemAllocHook = RecordingAlloc;
  PresetList read;
  VnPresetReadStop stop{};
  const int result = ReadPresetFile(zeros, &read.list, &stop);
  gMemAllocHook = nullptr;
  std::fclose(zeros);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(stop.problem, kPresetReadLongLine);
  EXPECT_EQ(stop.line, 1);
  EXPECT_STREQ(PresetReadProblemText(stop.problem), "a line longer than 1 MiB");
  // kPresetMaxLineLength + 2 leaves room for the line's CRLF, which shows the buffer is sized by
  // the limit and not by the input.
  EXPECT_LE(gLargestRequest, kPresetMaxLineLength + 2);
}

// A preset is written only when it reads back: its header line must fit the reader's limit.
TEST(PresetFile, AHeaderBeyondTheLineLimitIsNotWritten) {
  // A name 200 bytes short of the limit leaves room for the rest of the header. Adding those 200
  // bytes makes the name alone as long as the limit, so the header line no longer fits.
  const std::string longest(static_cast<size_t>(kPresetMaxLineLength) - 200, 'n');
  VnPreset* fits = MakePreset(longest.c_str(), "Kelvarine 5", 547, {1});
  EXPECT_EQ(PresetIsWritable(fits), 1);
  MemFile file;
  ASSERT_EQ(WritePreset(file.get(), fits), 1);
  PresetList read;
  MemFile back(file.Bytes());
  EXPECT_EQ(ReadPresetFile(back.get(), &read.list), 1);
  ASSERT_EQ(read.Items().size(), 1u);
  EXPECT_EQ(read.Items()[0]->name, longest);
  VnPreset* tooLong = MakePreset((longest + std::string(200, 'n')).c_str(), "Kelvarine 5", 547, {1});
  EXPECT_EQ(PresetIsWritable(tooLong), 0);
  DeletePreset(fits);
  DeletePreset(tooLong);
}

TEST(PresetFile, RefusesWhatCannotBeReadBack) {
  // Texts that neither form carries: no reader ever gives them back.
  const struct {
    const char* what;
    const char* name;
    const char* plug;
    std::vector<float> values;
  } cases[] = {
      {"a quote and a comma in the name", "Say \"hi\", then go", "Kelvarine 5", {1}},
      {"a quote and a carriage return in the name", "Say \"hi\"\r", "Kelvarine 5", {1}},
      {"a line feed in the name", "Two\r\nlines", "Kelvarine 5", {1}},
      {"a name that starts with a quote and holds one", "\"Quoted\"", "Kelvarine 5", {1}},
      {"a leading blank and a quote in the name", " a\"b", "Kelvarine 5", {1}},
      {"a plug that starts with a quote", "A", "\"Kelvarine 5", {1}},
      {"a quote and a comma in the plug", "A", "Kelvarine\", 5", {1}},
      {"a leading tab and a quote in the plug", "A", "\tKel\"varine", {1}},
      {"a line feed in the plug", "A", "Kelvarine\n5", {1}},
      {"not a number", "A", "Kelvarine 5", {1, NAN}},
      {"an infinity", "A", "Kelvarine 5", {-INFINITY}},
  };
  for (const auto& c : cases) {
    VnPreset* preset = MakePreset(c.name, c.plug, 547, c.values);
    int result = 1;
    EXPECT_EQ(WriteToBytes(preset, &result), "") << c.what;
    EXPECT_EQ(result, 0) << c.what;
    DeletePreset(preset);
  }
  // The temporary MemFile lives until the end of the full expression, so its FILE* stays open
  // during the call. One value over kPresetMaxParams is refused.
  VnPreset* big = NewPreset("Big", "Kelvarine 5", 547, kPresetMaxParams + 1);
  EXPECT_EQ(WritePreset(MemFile().get(), big), 0);
  DeletePreset(big);
  // Bytes above 127 are text, not control characters.
  VnPreset* accented = MakePreset("Caf\xc3\xa9", "Kelvarine 5", 547, {1});
  EXPECT_EQ(PresetIsWritable(accented), 1);
  DeletePreset(accented);
}

TEST(PresetFile, WritesBackWhatItCanRead) {
  // A file edited by hand may hold these; the reader takes them, so the writer must keep them,
  // in a header the reader (of this or any earlier version) reads back the same.
  const struct {
    const char* what;
    const char* name;
    const char* plug;
    // The writer quotes a name unless the name holds a quote, and leaves a plug bare unless the
    // plug holds a comma or a carriage return, starts with a blank, or is all white space. An
    // empty plug is written bare.
    const char* header;  // up to ", version"
  } cases[] = {
      {"a tab in the name", "Tab\there", "Kelvarine 5", "preset name = \"Tab\there\", plug = Kelvarine 5"},
      {"a carriage return inside the name", "Odd\rname", "Kelvarine 5",
       "preset name = \"Odd\rname\", plug = Kelvarine 5"},
      {"a tab and a quote inside the plug", "A", "Kel\tvarine\"5", "preset name = \"A\", plug = Kel\tvarine\"5"},
      {"quotes in the name", "Hand \"Edited\"", "Kelvarine 5", "preset name = Hand \"Edited\", plug = Kelvarine 5"},
      {"a quote and a trailing blank in the name", "Hand \" ", "Kelvarine 5",
       "preset name = Hand \" , plug = Kelvarine 5"},
      {"a comma in the plug", "A", "Kelvarine, 5", "preset name = \"A\", plug = \"Kelvarine, 5\""},
      {"a carriage return in the plug", "A", "Kelvarine\r5", "preset name = \"A\", plug = \"Kelvarine\r5\""},
      {"a leading blank in the plug", "A", " Kelvarine 5", "preset name = \"A\", plug = \" Kelvarine 5\""},
      {"a plug of white space", "A", " \t", "preset name = \"A\", plug = \" \t\""},
      {"an empty plug", "A", "", "preset name = \"A\", plug = "},
      {"a trailing blank in the plug", "A", "Kelvarine 5 ", "preset name = \"A\", plug = Kelvarine 5 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VnPreset* preset = MakePreset(c.name, c.plug, 547, {1.5f});
    int result = 0;
    const std::string bytes = WriteToBytes(preset, &result);
    EXPECT_EQ(result, 1);
    // When ", version" is not found, substr with npos compares the whole output.
    EXPECT_EQ(bytes.substr(0, bytes.find(", version")), c.header);
    MemFile file(bytes);
    PresetList read;
    EXPECT_EQ(ReadPresetFile(file.get(), &read.list), 1);
    ASSERT_NE(read.list.head, nullptr);
    EXPECT_STREQ(read.list.head->name, c.name);
    EXPECT_STREQ(read.list.head->plug, c.plug);
    DeletePreset(preset);
  }
}

// --- Reading and writing agree ---

// A text of 0 to 24 bytes drawn from every byte value but 0, with the ones that matter to the
// format drawn often, so that most texts hold one or two of them.
std::string RandomText(std::mt19937& random) {
  // Quote and comma appear twice in the table, so they are drawn twice as often as the other
  // special bytes.
  static const char kSpecial[] = "\"\",,\r\n \t=;";
  std::uniform_int_distribution<int> length(0, 24), pick(0, 3), anyByte(1, 255);
  // sizeof counts the terminating NUL, so the last index that can be drawn is sizeof - 2.
  std::uniform_int_distribution<size_t> special(0, sizeof kSpecial - 2);
  std::string text;
  for (int i = length(random); i > 0; --i)
    text.push_back(pick(random) == 0 ? kSpecial[special(random)] : static_cast<char>(anyByte(random)));
  return text;
}

// Any bit pattern is drawn, which includes subnormals and negative zero. memcpy reinterprets the
// bits without breaking aliasing rules. Patterns for NaN and infinity are drawn again, since the
// writer refuses them.
float RandomValue(std::mt19937& random) {
  std::uniform_int_distribution<uint32_t> bits;
  for (;;) {
    uint32_t word = bits(random);
    float value;
    std::memcpy(&value, &word, sizeof value);
    if (std::isfinite(value)) return value;
  }
}

// Compares bits, so 0.0f and -0.0f count as different, unlike with EXPECT_EQ.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSamePreset(const VnPreset* read, const VnPreset* written) {
  EXPECT_STREQ(read->name, written->name);
  EXPECT_STREQ(read->plug, written->plug);
  EXPECT_EQ(read->version, written->version);
  // An ASSERT in a void helper returns only from the helper. The calling test sees the failure
  // through HasFailure.
  ASSERT_EQ(read->numParams, written->numParams);
  for (int i = 0; i < read->numParams; ++i)
    EXPECT_TRUE(SameBits(read->values[i], written->values[i])) << i << ": " << read->values[i] << " for "
                                                               << written->values[i];
}

TEST(PresetRoundTrip, EveryWritablePresetReadsBackTheSame) {
  std::mt19937 random(19);
  std::uniform_int_distribution<int> count(0, 14), version(INT_MIN, INT_MAX);
  std::set<int> carriedInNames, carriedInPlugs;
  int written = 0;
  for (int trial = 0; trial < 10000; ++trial) {
    const std::string name = RandomText(random), plug = RandomText(random);
    // Versions range over all of int, and counts from 0 to 14.
    VnPreset* preset = NewPreset(name.c_str(), plug.c_str(), version(random), count(random));
    for (int i = 0; i < preset->numParams; ++i) preset->values[i] = RandomValue(random);
    int result = -1;
    const std::string bytes = WriteToBytes(preset, &result);
    // WritePreset must succeed exactly when PresetIsWritable says 1, and must write nothing
    // otherwise.
    EXPECT_EQ(result, PresetIsWritable(preset));
    if (result == 1) {
      ++written;
      for (unsigned char c : name) carriedInNames.insert(c);
      for (unsigned char c : plug) carriedInPlugs.insert(c);
      // After another preset, so that a header that swallowed a line would show.
      MemFile file(bytes + bytes);
      PresetList read;
      EXPECT_EQ(ReadPresetFile(file.get(), &read.list), 1) << testing::PrintToString(bytes);
      auto items = read.Items();
      EXPECT_EQ(items.size(), 2u) << testing::PrintToString(bytes);
      for (const VnPreset* item : items) ExpectSamePreset(item, preset);
    } else {
      EXPECT_EQ(bytes, "");
    }
    DeletePreset(preset);
    // Stops at the first trial with a failure, so one broken case does not repeat thousands of
    // times.
    if (HasFailure()) break;
  }
  // Every byte but the line feed, which ends a header line, reaches a file and comes back.
  std::set<int> allButLineFeed;
  for (int c = 1; c < 256; ++c)
    if (c != '\n') allButLineFeed.insert(c);
  // Every byte value except the line feed has to reach a written file and come back, in names as
  // well as in plugs.
  EXPECT_EQ(carriedInNames, allButLineFeed);
  EXPECT_EQ(carriedInPlugs, allButLineFeed);
  EXPECT_GT(written, 2000);
}

// A header line as a person might type it: name and plug quoted or bare, in any order, with
// random white space around the "=" and random texts.
std::string RandomHeader(std::mt19937& random) {
  std::uniform_int_distribution<int> coin(0, 1), blanks(0, 2);
  // From zero to two blanks, all spaces or all tabs.
  auto space = [&] { return std::string(static_cast<size_t>(blanks(random)), coin(random) ? ' ' : '\t'); };
  auto value = [&] {
    std::string text = RandomText(random);
    if (coin(random)) return "\"" + text + "\"";
    return text;
  };
  // Each key has at least one blank before its "=". The version and count are fixed, so that only
  // the texts and the layout vary.
  std::vector<std::string> pairs = {"name" + space() + " =" + space() + value(), "plug" + space() + " =" + space() + value(),
                                    "version = 547", "numparam = 2"};
  std::shuffle(pairs.begin(), pairs.end(), random);
  // Each pair is followed by a comma, so the header ends with a trailing one. Both values can be
  // represented exactly as floats.
  std::string line = space() + "preset";
  for (const std::string& pair : pairs) line += " " + pair + ",";
  return line + "\r\n1.25 -2\r\n";
}

TEST(PresetRoundTrip, WhateverTheReaderGivesTheWriterKeeps) {
  std::mt19937 random(1906);
  int presetsRead = 0;
  for (int trial = 0; trial < 10000; ++trial) {
    const std::string text = RandomHeader(random);
    PresetList read;
    MemFile file(text);
    // The read result is not checked: only presets the reader did produce are written back.
    ReadPresetFile(file.get(), &read.list);
    for (const VnPreset* preset : read.Items()) {
      ++presetsRead;
      SCOPED_TRACE(testing::PrintToString(text));
      int result = 0;
      const std::string bytes = WriteToBytes(preset, &result);
      // Anything the reader accepted must be writable.
      ASSERT_EQ(result, 1);
      MemFile again(bytes);
      PresetList back;
      EXPECT_EQ(ReadPresetFile(again.get(), &back.list), 1);
      ASSERT_EQ(back.Items().size(), 1u);
      ExpectSamePreset(back.list.head, preset);
      // Written once, the file stays as it is.
      EXPECT_EQ(WriteToBytes(back.list.head), bytes);
    }
  }
  EXPECT_GT(presetsRead, 1000);
}

TEST(PresetFile, AListWriteLeavesOutOnlyTheBadPreset) {
  PresetList list;
  PresetListAppend(&list.list, MakePreset("One", "P", 1, {1}));
  PresetListAppend(&list.list, MakePreset("Bad \"one\", two", "P", 1, {2}));
  PresetListAppend(&list.list, MakePreset("Three", "P", 1, {3}));
  MemFile file;
  // The list write reports 0, yet still writes every preset it can, in order.
  EXPECT_EQ(WritePresetList(file.get(), &list.list), 0);
  EXPECT_EQ(file.Bytes(),
            "preset name = \"One\", plug = P, version = 1, numparam = 1\r\n1\r\n"
            "preset name = \"Three\", plug = P, version = 1, numparam = 1\r\n3\r\n");
}

TEST(PresetRecord, CopiesAreDeepAndComparisonsBounded) {
  VnPreset* a = MakePreset("A", "P", 5, {1, 2, 3});
  a->modified = 1;
  // A copy gets its own name and value storage, modified reset to 0, and no next preset.
  VnPreset* copy = CopyPreset(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->name, a->name);
  EXPECT_NE(copy->values, a->values);
  EXPECT_STREQ(copy->name, "A");
  EXPECT_EQ(copy->modified, 0);
  EXPECT_EQ(copy->next, nullptr);
  // PresetValuesEqual compares the first preset's count of values. It returns 0 when the second
  // preset holds fewer values, as the two checks below show.
  EXPECT_EQ(PresetValuesEqual(a, copy), 1);
  copy->values[2] = 3.0001f;
  EXPECT_EQ(PresetValuesEqual(a, copy), 0);

  VnPreset* shorter = MakePreset("S", "P", 5, {1, 2});
  EXPECT_EQ(PresetValuesEqual(shorter, a), 1);  // the first two agree
  EXPECT_EQ(PresetValuesEqual(a, shorter), 0);  // never reads past the shorter one

  VnPreset* slot = shorter;
  // AssignPreset puts a new copy of the source into the slot. The copy has the source's three
  // values, and it is not the source itself.
  EXPECT_EQ(AssignPreset(a, &slot), 1);  // the old preset is deleted (checked by the leak checker)
  EXPECT_EQ(slot->numParams, 3);
  EXPECT_NE(slot, a);
  DeletePreset(slot);
  DeletePreset(copy);
  DeletePreset(a);
  // A negative count gives no preset.
  EXPECT_EQ(NewPreset("A", "P", 1, -1), nullptr);
}

// Refuses every allocation.
void* FailingAlloc(int) { return nullptr; }

TEST(PresetRecord, AllocationFailuresLeaveNothingBehind) {
  VnPreset* source = MakePreset("A", "P", 1, {1, 2});
  VnPreset* slot = MakePreset("Kept", "P", 1, {9});
  gMemAllocHook = FailingAlloc;
  // With every allocation refused, making a preset gives null. Assigning returns 0 and leaves the
  // slot holding the old preset, as the check on "Kept" shows. Reading returns 0 and leaves the
  // list empty.
  VnPreset* made = NewPreset("A", "P", 1, 4);
  int assigned = AssignPreset(source, &slot);
  PresetList read;
  MemFile file("preset name = \"A\", numparam = 1\r\n1\r\n");
  int readResult = ReadPresetFile(file.get(), &read.list);
  gMemAllocHook = nullptr;
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(assigned, 0);
  EXPECT_STREQ(slot->name, "Kept");
  EXPECT_EQ(readResult, 0);
  EXPECT_EQ(read.list.head, nullptr);
  DeletePreset(slot);
  DeletePreset(source);
}

TEST(PresetRecord, ListRemoveAndClear) {
  PresetList list;
  VnPreset* a = MakePreset("A", "P", 1, {});
  VnPreset* b = MakePreset("B", "P", 1, {});
  PresetListAppend(&list.list, a);
  PresetListAppend(&list.list, b);
  EXPECT_EQ(PresetListCount(&list.list), 2);
  // Removing the tail moves the tail back to the previous preset. Removing a preset that is no
  // longer in the list returns 0.
  EXPECT_EQ(PresetListRemove(&list.list, b), 1);
  EXPECT_EQ(list.list.tail, a);
  EXPECT_EQ(PresetListRemove(&list.list, b), 0);
  // Removal unlinks without freeing, so the test deletes b itself.
  DeletePreset(b);
  ClearPresetList(&list.list);
  EXPECT_EQ(list.list.head, nullptr);
  EXPECT_EQ(list.list.tail, nullptr);
}

// Section presets share the file with whole presets: only the exact plug counts.
TEST(PresetRecord, NthAndCountOfOnePlug) {
  PresetList list;
  // Matching is case sensitive and covers the whole plug, so "kelvarine 5 gate" and "Kelvarine 5
  // Gat" never count for "Kelvarine 5 Gate".
  for (const char* plug : {"Kelvarine 5 Gate", "Kelvarine 5", "kelvarine 5 gate", "Kelvarine 5 Gate", "Kelvarine 5 Gat"})
    PresetListAppend(&list.list, MakePreset(plug, plug, 1, {}));
  struct Case {
    const char* plug;
    int n;
    int position;  // in the whole list; -1 none
  };
  // n counts from 0 among matching presets only. The second match of "Kelvarine 5 Gate" sits at
  // position 3 in the whole list. A negative n, an n past the last match, or a null plug gives
  // null.
  const Case cases[] = {{"Kelvarine 5 Gate", 0, 0}, {"Kelvarine 5 Gate", 1, 3}, {"Kelvarine 5 Gate", 2, -1},
                        {"Kelvarine 5 Gate", -1, -1}, {"Kelvarine 5", 0, 1}, {nullptr, 0, -1}};
  for (const Case& c : cases) {
    VnPreset* expected = nullptr;
    int i = 0;
    // The expected preset is found by walking to the given position. A position of -1 leaves it
    // null.
    for (VnPreset* p = list.list.head; p && c.position >= 0; p = p->next, ++i)
      if (i == c.position) expected = p;
    EXPECT_EQ(PresetListNthOfPlug(&list.list, c.plug, c.n), expected) << (c.plug ? c.plug : "null") << " " << c.n;
  }
  EXPECT_EQ(PresetListCountOfPlug(&list.list, "Kelvarine 5 Gate"), 2);
  EXPECT_EQ(PresetListCountOfPlug(&list.list, "Kelvarine 5"), 1);
  // A null list counts as holding no presets.
  EXPECT_EQ(PresetListCountOfPlug(nullptr, "Kelvarine 5"), 0);
}

}  // namespace
