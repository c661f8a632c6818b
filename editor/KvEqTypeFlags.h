// Which settings each EQ type leaves unused, by EQ type value 0..10 (P-metric, Lo Shelf,
// Hi Shelf, Vint LS, Vint HS, Lopass, Hipass, Notch, Bandp, Res LS, Res HS): the editor
// disables the knob of a setting the selected type does not read and leaves it out of the
// band menu.
#pragma once

enum KvEqTypeFlag {
  kKvEqTypeNoWidth = 0x1,
  kKvEqTypeNoHeight = 0x2,
};

inline constexpr int kKvEqTypeCount = 11;
extern const int gKvEqTypeFlags[kKvEqTypeCount];

// The flags of an EQ type value; a value outside 0..10 has every setting.
int KvEqTypeFlagsOf(int eqType);
