// The product's 103 parameters as the host sees them: name, value type, flags, range and the
// DSP default of the record each one drives, and which DSP record that is. Constant data; the
// effect binds its parameters from it.
#pragma once

#include <array>
#include <optional>

#include "effect/KvParamIndex.h"

class VnValueType;
class VnfxC;

// Longest name: "Comp1 SC EQ Width".
inline constexpr int kKvParamNameSize = 20;

// Where a parameter's DSP record lives: a channel-strip record, or a record of one dynamics
// section (record = the parameter's offset in its section).
struct KvBinding {
  enum Owner { kStrip, kGate, kComp1, kComp2 };
  Owner owner;
  int record;
};

struct KvParamSpec {
  char name[kKvParamNameSize];
  const VnValueType* type;
  int flags;  // VnParamFlags; built names carry VnParamOwnsName
  float minValue;
  float maxValue;
  float dspDefault;  // what the record holds until the first preset is applied
  KvBinding binding;
};

extern const std::array<KvParamSpec, kKvParamCount> gKvParams;

// The Width of a band follows its Type: the units, and outside Pro Tools the range.
struct KvWidthRule {
  const VnValueType* type;
  bool setRange;  // false under Pro Tools, whose controls keep their range once made
  float minValue;
  float maxValue;
};

// The Width rule for a Type value (truncated toward zero, then clamped to 0..10) under a host
// kind (gHostKind: Pro Tools keeps the range, the others follow the Type); nothing
// for a value that is not finite, which the Type itself ignores too.
std::optional<KvWidthRule> KvWidthRuleForType(float typeValue, int hostKind);

// The index of the band Width that a Type index drives, or -1 when index is not a band Type.
int KvWidthIndexForType(int index);

// Before a band Type of fx is set to typeValue: gives the band's Width the units, and unless
// hostKind is Pro Tools the range, of that Type. The Width's value is not re-clamped until it
// is next applied. Does nothing for other indices or a non-finite value.
void KvApplyWidthRule(VnfxC* fx, int index, float typeValue, int hostKind);
