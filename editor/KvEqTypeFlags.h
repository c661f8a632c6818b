// What each EQ type lacks, indexed by the EQ Type value 0..10 (P-metric, Lo Shelf, Hi Shelf,
// Vint LS, Vint HS, Lopass, Hipass, Notch, Bandp, Res LS, Res HS): the editor disables the
// knobs of the settings a type has not and leaves them out of its band menu.
#pragma once

enum KvEqTypeFlagBits {
  kKvEqTypeNoWidth = 0x1,
  kKvEqTypeNoHeight = 0x2,
};

inline constexpr int gKvEqTypeFlags[11] = {0, 1, 1, 0, 0, 3, 3, 2, 2, 0, 0};
