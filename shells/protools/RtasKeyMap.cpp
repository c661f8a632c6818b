/*
 * Translates a key character from the host's key-down records into the editor's key code through a
 * 128-entry table; characters without an entry pass through unchanged.
 */
#include "shells/protools/RtasKeyMap.h"

#include "gui/CwEvent.h"

// 3 is the keypad's Enter; 28 to 31 are Left, Right, Up and Down.
const int gRtasKeyMap[128] = {
    0, 0, 0, CwKeyEnter, 0, 0, 0, 0,  // 0..7
    CwKeyBackspace, CwKeyTab, 0, 0, 0, CwKeyEnter, 0, 0,  // 8..15
    0, 0, 0, 0, 0, 0, 0, 0,  // 16..23
    0, 0, 0, CwKeyEscape, CwKeyLeft, CwKeyRight, CwKeyUp, CwKeyDown,  // 24..31
    0, 0, 0, 0, 0, 0, 0, 0,  // 32..39
    0, 0, 0, 0, 0, 0, 0, 0,  // 40..47
    0, 0, 0, 0, 0, 0, 0, 0,  // 48..55
    0, 0, 0, 0, 0, 0, 0, 0,  // 56..63
    0, 0, 0, 0, 0, 0, 0, 0,  // 64..71
    0, 0, 0, 0, 0, 0, 0, 0,  // 72..79
    0, 0, 0, 0, 0, 0, 0, 0,  // 80..87
    0, 0, 0, 0, 0, 0, 0, 0,  // 88..95
    0, 0, 0, 0, 0, 0, 0, 0,  // 96..103
    0, 0, 0, 0, 0, 0, 0, 0,  // 104..111
    0, 0, 0, 0, 0, 0, 0, 0,  // 112..119
    0, 0, 0, 0, 0, 0, 0, CwKeyDelete,  // 120..127
};

int RtasEditorKey(int character) {
  character &= 0xFF;
  // Only the low byte counts, and codes 128 to 255 or table zeros come back as the character
  // itself: 65 stays 65, while 8 becomes CwKeyBackspace.
  if (character < 128 && gRtasKeyMap[character]) return gRtasKeyMap[character];
  return character;
}
