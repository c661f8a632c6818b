// The keys of Pro Tools' key-down records that are not characters, as the editor's key codes.
#pragma once

// Indexed by the record's key character (below 128); 0 leaves the character as it is.
// Enter (3 and 13), Backspace (8), Tab (9), Escape (27), the arrows (28 to 31) and Delete (127).
extern const int gRtasKeyMap[128];

// The editor's key for a record's key character (0..255).
int RtasEditorKey(int character);
