// The preset state of one plug-in instance: two compare caches A and B, each with a one-step
// undo, the change groups that decide what one undo step covers, the current preset's index
// for the previous and next buttons, and the user presets with their text file (save, import,
// export, reset).
//
// The effect host adapter creates it and records every value it sets (SetValue); the preset
// frame and the section preset popups drive the rest. Applying a preset sets each parameter
// through the editor's parameter interface, so the host sees every change.
//
// Users' presets are their work. A preset file is only ever replaced by a complete new copy
// ("<file>.tmp" renamed over it); a file that could not be read completely is copied to
// "<file>.bak" before it is first rewritten; every failure is shown in a message box.
//
// Not thread-safe: every call comes from the host's user-interface thread.
#pragma once

#include <cstdio>

#include "common/VnPreset.h"
#include "platform/win32/win32_types.h"

class CwFrame;
class CwParamIFace;
struct VnFactoryPreset;

// Names the Save As dialog takes, and what MatchCurrentValues writes, are cut to this many
// characters.
inline constexpr int kPresetNameMax = 255;
// A buffer that holds any name MatchCurrentValues writes, with its terminator.
inline constexpr int kPresetNameSize = kPresetNameMax + 1;
// How far a value may be from a preset's and still count as the preset's.
inline constexpr float kPresetMatchTolerance = 0.01f;

class VnPresetMgr {
 public:
  // Five presets named "Default" with numParams zero values, cache A active; the user preset
  // file is located (created or seeded when missing) and loaded.
  VnPresetMgr(const char* plug, int numParams, int version);
  ~VnPresetMgr();
  VnPresetMgr(const VnPresetMgr&) = delete;
  VnPresetMgr& operator=(const VnPresetMgr&) = delete;

  // --- Files ---
  // Replaces the user presets with those of path, or of the user file when path is null (a
  // missing user file is created empty). 0 when the file cannot be read; a file read only in
  // part gives its presets before the fault and 1.
  int LoadUserPresets(const char* path);
  // Replaces path with the user presets (with appendCurrent, a copy of the current preset is
  // appended to them first). 0, with the file unchanged and a message shown, on failure.
  int WriteUserFile(int appendCurrent, const char* path);
  // As WriteUserFile, with preset written after the user presets without joining them.
  int AppendAndWrite(const char* path, VnPreset* preset);
  // Opens path in binary mode for reading or for writing; 1 on success.
  int OpenFile(const char* path, int write);
  void CloseFile();
  // Every user preset, of every plug, in file order.
  VnPresetList* GetUserPresets() { return &userPresets_; }
  // Removes a preset of the user list (the preset is deleted) and the same preset from the user
  // file as it is now, which is rewritten; 0 when it is not in the list or the file could not
  // be read or written.
  int DeleteUserPreset(VnPreset* preset);
  // Counts the user presets of this plug.
  void CountUserPresets();
  int GetUserCount() const { return userCount_; }
  const char* GetUserFilePath() const { return userFilePath_; }

  // --- Current preset ---
  VnPreset* GetCurrent() { return Current(); }
  // "" when it has none.
  const char* GetCurrentName();
  void SetCurrentName(const char* name);
  void SetCurrentNameQuiet(const char* name);
  // Records a value the instance now has. Ignored while a preset is being applied, for an
  // index outside the parameters and for a value that is not finite; marks the preset
  // modified when the value changed.
  void SetValue(int index, float value);
  // -1 for an index outside the parameters.
  float GetValue(int index);
  void ClearModified();
  void SetTarget(CwParamIFace* target) { target_ = target; }
  // The editor's frame: its parameter interface is read when matching, its window owns the
  // Save As dialog. The editor clears both this and the target when it closes.
  void SetFrame(CwFrame* frame) { frame_ = frame; }
  CwFrame* GetFrame() const { return frame_; }
  // Sets every parameter to the current preset through the target; returns the preset.
  VnPreset* ApplyCurrent();

  // --- Compare and undo ---
  int GetActiveCache() const { return activeCache_; }
  void ToggleCache();
  void CopyToOtherCache();
  void Undo();
  void ResetUndo();
  // One outermost group is one undo step; a group that changed nothing leaves undo alone.
  void BeginChange();
  void EndChange();

  // --- Selection and lookup ---
  // The selected preset of the active cache: factory rows first, then the user presets of this
  // plug. Each cache keeps its own, so previous and next step from the preset it holds.
  int GetCurrentIndex() const { return currentIndex_; }
  void SetCurrentIndex(int index) { currentIndex_ = index; }
  void SelectPrevious();
  void SelectNext();
  // 1 when a user preset of plug called name exists (*index = count + its position among
  // them), else a table row of that name (*index = the row). 0 without a frame.
  int FindPresetIndex(const char* name, const VnFactoryPreset* table, int count, int numValues,
                      const char* plug, int first, int* index);
  // Finds the first preset whose numValues values are each within 0.01 of parameters
  // first .. first + numValues - 1 as the frame's parameter interface reads them: user
  // presets of plug first, then table rows. Writes its name (at most kPresetNameMax
  // characters) to nameOut and its index to *index (either may be null). 0 when none matches
  // or there is no frame.
  int MatchCurrentValues(char* nameOut, const VnFactoryPreset* table, int count, int numValues,
                         const char* plug, int first, int* index);

  // --- Saving ---
  // Stores the current values (count values from first for a section plug, else the whole
  // preset) as a user preset called name, or the current name when name is null; the name is
  // cut at its first "*". A user preset of the same name and plug is replaced. 1 when saved.
  int SavePreset(const char* sectionPlug, int first, int count, const char* name);
  // As SavePreset with a name typed in the "Save Preset As..." dialog (at most kPresetNameMax
  // characters, kept as typed) over the frame's window; 0 without a frame, when cancelled or
  // when the name is empty.
  int SavePresetAs(const char* sectionPlug, int first, int count);

  // --- Import, export, reset: each asks its questions first; 0 when a step failed or was
  // cancelled in a file dialog ---
  int ResetUserPresets();
  // Yes appends the user presets to a chosen existing file (replacing presets of the same
  // name and plug there), No writes them to a new file; Cancel does nothing.
  int ExportPresets();
  // Reads a chosen file, converts presets of earlier products, then Yes replaces every user
  // preset with them and No merges them in (replacing presets of the same name and plug). A
  // file from which nothing could be read changes nothing and is reported.
  int ImportPresets();
  // AskYesNoCancel's answers.
  enum Answer { kAnswerYes = 0, kAnswerNo = 1, kAnswerCancel = 2 };
  // A Yes/No/Cancel box without owner: an Answer.
  int AskYesNoCancel(const char* caption, const char* text);

 private:
  VnPreset*& Cache(int which) { return which == 0 ? cacheA_ : cacheB_; }
  VnPreset*& UndoSlot(int which) { return which == 0 ? undoA_ : undoB_; }
  VnPreset* Current() { return Cache(activeCache_); }
  // Finds the user file (made, or seeded from the installed presets, when missing) and loads it.
  void LocateUserFile();
  // Reads the user file again and counts this plug's presets in it.
  void ReloadUserPresets();
  void ReplaceName(VnPreset* preset, const char* name);
  int FactoryCount() const;
  // typed: the name came from the user, so it gets the stricter check of new names; a name
  // taken from the current preset only has to be writable.
  int SaveNamed(const char* sectionPlug, int first, int count, const char* name, bool typed);
  // Writes list (then extra, when given) to path through a temporary file. damaged: path was
  // read only in part, so it is kept as a backup first.
  int ReplaceFile(const char* path, const VnPresetList* list, const VnPreset* extra, bool damaged);
  int ReadList(const char* path, VnPresetList* list, bool* complete);
  bool AskFileName(bool save, DWORD extraFlags, char* path);
  void ConvertImports();
  void ShowFileError(const char* format, const char* path, const char* path2 = nullptr);

  int numParams_;
  char* plug_;
  int version_;
  int activeCache_ = 0;
  VnPreset* cacheA_ = nullptr;
  VnPreset* cacheB_ = nullptr;
  VnPreset* undoA_ = nullptr;
  VnPreset* undoB_ = nullptr;
  VnPreset* snapshot_ = nullptr;
  int snapshotCache_ = 0;  // the cache that was active when the outermost group began
  int suppress_ = 0;
  CwParamIFace* target_ = nullptr;
  FILE* file_ = nullptr;
  char* userFilePath_;
  VnPresetList userPresets_;
  VnPresetList importList_;
  VnPresetList exportList_;
  CwFrame* frame_ = nullptr;
  int changeDepth_ = 0;
  int currentIndex_ = 0;
  int otherIndex_ = 0;  // the inactive cache's selected preset
  int userCount_ = 0;
  // The user file was last read only in part (or not at all though it exists): its unread
  // rest must be kept before the file is rewritten. Cleared by a complete read.
  bool userFileDamaged_ = false;
  bool userFileBackedUp_ = false;
};
