// Preset records, their lists, and the preset text file.
//
// A preset is a named set of parameter values of one plug (the product, or a section of it).
// The text file holds, per preset, a header line and the values as numbers:
//
//   preset name = "Bass v4", plug = Kelvarine 5, version = 547, numparam = 103
//   0 1 80 1 0 2
//   ...
//
// Lines end with CR LF; values are printed with %g, six to a line (with more digits only when
// six do not give the same float back); a line starting with ";" is a comment. The name is
// written in quotes and the plug bare, as files always had them; a text that would not read
// back in that form (a name holding a quote, a plug holding a comma) is written in the other.
// Numbers are written and read in the "C" locale whatever the process locale.
// Not thread-safe; the preset manager calls these on the user-interface thread.
#pragma once

#include <cstdio>

struct VnPreset {
  VnPreset* next;  // first field: the list link
  char* name;      // owned
  char* plug;      // owned: the product name, or a section plug name
  int version;     // layout version of the values
  int modified;    // 1 when a value changed since the preset was applied, saved or marked clean
  int numParams;
  float* values;   // owned: numParams values in parameter units, in parameter order
};

// A singly linked list that owns its presets; both ends null when empty.
struct VnPresetList {
  VnPreset* head;
  VnPreset* tail;
};

// A preset file holds at most this many values per preset; the reader refuses more.
inline constexpr int kPresetMaxParams = 4096;

// A new preset with copies of both texts (null reads as ""), modified 0, numParams zeroed
// values and no link; null when allocation fails or numParams is negative.
VnPreset* NewPreset(const char* name, const char* plug, int version, int numParams);
// The same on an existing record, which is cleared first (what it held is not freed). 1 on
// success; 0 leaves the record cleared.
int InitPreset(VnPreset* preset, const char* name, const char* plug, int version, int numParams);
// Frees name, plug and values and clears those fields.
void FreePresetData(VnPreset* preset);
void DeletePreset(VnPreset* preset);
// A deep copy with modified 0 and no link; null when allocation fails.
VnPreset* CopyPreset(const VnPreset* preset);
// *slot becomes a deep copy of source; the preset it held is deleted. 1 on success; on an
// allocation failure *slot is left as it was and 0 is answered.
int AssignPreset(const VnPreset* source, VnPreset** slot);
// 1 when the first a->numParams values of both are exactly equal as floats (b must hold at
// least as many; when it holds fewer the presets differ).
int PresetValuesEqual(const VnPreset* a, const VnPreset* b);

void PresetListInit(VnPresetList* list);
void PresetListAppend(VnPresetList* list, VnPreset* preset);
// 1 when the preset was found and unlinked (it is not deleted), else 0.
int PresetListRemove(VnPresetList* list, VnPreset* preset);
int PresetListCount(const VnPresetList* list);
// The n-th preset (counting from 0, in list order) whose plug is exactly plug; null when the
// list holds fewer.
VnPreset* PresetListNthOfPlug(const VnPresetList* list, const char* plug, int n);
// How many presets of the list have exactly this plug.
int PresetListCountOfPlug(const VnPresetList* list, const char* plug);
// Deletes every preset and empties the list.
void ClearPresetList(VnPresetList* list);

// A preset file's line holds at most this many characters before its line feed. Written lines
// are short (a header and six numbers); a longer one is no preset text, and the reader's
// memory stays bounded by it.
inline constexpr int kPresetMaxLineLength = 1 << 20;

// Why the reading of a preset file stopped.
enum VnPresetReadProblem {
  kPresetReadComplete,   // the end of the file, cleanly
  kPresetReadSyntax,     // a line that is no preset header where one must be, or a bad header
  kPresetReadCutShort,   // a preset with fewer values than its header counts
  kPresetReadLongLine,   // a line longer than kPresetMaxLineLength
  kPresetReadFailed,     // the file reported a read error, or memory ran out
};

struct VnPresetReadStop {
  VnPresetReadProblem problem;
  // 1-based: the line the problem lies on; for a preset cut short, the line of its header.
  // 0 when complete.
  int line;
};

// Appends every complete preset of the file to list, in file order. 1 when the end of the
// file is reached cleanly; 0 on a syntax error, an incomplete last preset, a line longer than
// kPresetMaxLineLength, a read error or an allocation failure (the presets read before it
// stay in the list). stop, when given, says why and where the reading stopped.
int ReadPresetFile(FILE* file, VnPresetList* list, VnPresetReadStop* stop = nullptr);
// The problem in words, for a message: "a line longer than 1 MiB", ...
const char* PresetReadProblemText(VnPresetReadProblem problem);

// 1 when a preset with this name and plug can be written so that it reads back the same: each
// text either holds no double quote or line feed (written quoted), or holds no comma, carriage
// return or line feed and starts with neither white space nor a double quote (written bare);
// its header line fits kPresetMaxLineLength; and it has at most kPresetMaxParams values. Every preset the reader gives back is writable,
// and reads back equal, values included.
int PresetIsWritable(const VnPreset* preset);
// Writes one preset. 0, with nothing written, when it is not writable or holds a value that
// is not finite; 0 when the file reports a write error; else 1.
int WritePreset(FILE* file, const VnPreset* preset);
// WritePreset for every preset of the list, in list order; a preset that cannot be written is
// left out. 1 when every preset was written, else 0.
int WritePresetList(FILE* file, const VnPresetList* list);
