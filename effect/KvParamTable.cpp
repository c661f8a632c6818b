/*
 * Builds the 103-row parameter table at compile time, and at run time keeps a band's Width in step
 * with its Type. MakeTable fills the ten bands from a five-row template, the three dynamics
 * sections from a fourteen-row template, then the eleven strip rows, each with its binding and a
 * name assembled in place. A name too long for its array throws during constant evaluation, which
 * stops the build. KvApplyWidthRule maps a band Type index to that band's Width and applies the
 * units and range chosen by KvWidthRuleForType.
 */
#include "effect/KvParamTable.h"

#include <cmath>

#include "common/VnParam.h"
#include "common/VnValueType.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"

namespace {

constexpr int kStepped = VnParamStepped;
constexpr int kLog = VnParamLog;
// Band and section rows carry this flag and strip rows do not; the effect copies only flagged
// names when it binds.
constexpr int kBuilt = VnParamOwnsName;

// Single-precision 1/sqrt(2) and sqrt(2): the Q range of the vintage shelves.
constexpr float kVintageQMin = 0.70710677f;
constexpr float kVintageQMax = 1.4142135f;
constexpr float kResonantQMin = 0.5f;
constexpr float kResonantQMax = 5.0f;
// The band Width template and the width rule for octave types share this range, so a band switched
// back from a Q type regains the template's range.
constexpr float kOctavesMin = 0.01f;
constexpr float kOctavesMax = 5.0f;

struct Template {
  const char* name;  // after the band or section prefix
  const VnValueType* type;
  int flags;
  float minValue;
  float maxValue;
  float dspDefault;
};

// Rows follow KvBandParam order, which MakeTable uses as the offset; every Enable starts Off here
// and MakeTable turns band 1 On.
constexpr Template kBand[kKvParamsPerBand] = {
    {"Enable", &gVtBandEnable, kStepped | kBuilt, 0, 2, kBandOff},
    {"Type", &gVtEqType, kStepped | kBuilt, 0, 10, kEqParametric},
    {"Freq", &gVtFrequency, kLog | kBuilt, 20, 20000, 200},
    {"Width", &gVtOctaves, kBuilt, kOctavesMin, kOctavesMax, 1},
    {"Height", &gVtDecibel, kBuilt, -24, 24, 0},
};

constexpr Template kDyn[kKvParamsPerDyn] = {
    {"Enable", &gVtOnOff, kStepped | kBuilt, 0, 1, 1},
    {"Knee", &gVtKnee, kStepped | kBuilt, 0, 2, kKneeSoft},
    {"Thresh", &gVtThreshold, kBuilt, -72, 0, -30},
    {"Ratio", &gVtRatio, kLog | kBuilt, 1, 50, 2.5f},
    {"Gain", &gVtDecibel, kBuilt, -24, 24, 0},
    {"Attack", &gVtAttack, kLog | kBuilt, 0.1f, 1000, 2},
    {"Release", &gVtRelease, kLog | kBuilt, 1, 2000, 5},
    {"Mode", &gVtDynMode, kStepped | kBuilt, 0, kModeVintageWarm, kModeClean},
    {"Look", &gVtLookAhead, kStepped | kBuilt, 0, kLook5Ms, kLookOff},
    {"SC Mode", &gVtScMode, kStepped | kBuilt, 0, kScExInv, kScOff},
    {"SC Mon", &gVtOnOff, kStepped | kBuilt, 0, 1, 0},
    {"SC EQ Type", &gVtEqType, kStepped | kBuilt, kEqLowpass, kEqBandpass, kEqBandpass},
    {"SC EQ Freq", &gVtFrequency, kLog | kBuilt, 20, 20000, 1000},
    {"SC EQ Width", &gVtOctaves, kBuilt, 0.01f, 4, 1},
};

// record is a strip record number that differs from the parameter index: EQ Pre/Post, index 92,
// drives record 51.
struct StripTemplate {
  Template param;
  int record;  // channel-strip record
};

// Row k becomes index kKvEqPrePost + k, so the eleven rows fill indices 92 to 102.
constexpr StripTemplate kStrip[kKvParamCount - kKvEqPrePost] = {
    {{"EQ Pre/Post", &gVtPrePost, kStepped, 0, 1, kEqPre}, 51},
    {{"EQ Gain", &gVtDecibel, 0, -24, 24, 0}, 52},
    {{"EQ Enable", &gVtOnOff, kStepped, 0, 1, 1}, 50},
    {{"BW Lo Enable", &gVtOnOff, kStepped, 0, 1, 0}, 96},
    {{"BW Lo Freq", &gVtFrequency, kLog, 20, 20000, 100}, 95},
    {{"BW Hi Enable", &gVtOnOff, kStepped, 0, 1, 0}, 98},
    {{"BW Hi Freq", &gVtFrequency, kLog, 20, 20000, 100}, 97},
    {{"Output Level", &gVtDecibel, 0, -24, 24, 0}, 99},
    {{"Enable", &gVtOnOff, kStepped, 0, 1, 1}, 100},
    {{"Limiter Enable", &gVtOnOff, kStepped, 0, 1, 1}, 101},
    {{"MAS Bus", &gVtInteger, kStepped, 0, 1024, 0}, 102},
};

constexpr const char* kSectionNames[3] = {"Gate", "Comp1", "Comp2"};

class NameBuilder {
 public:
  constexpr explicit NameBuilder(char (&out)[kKvParamNameSize]) : out_(out) {}
  constexpr NameBuilder& Add(const char* text) {
    while (*text) Put(*text++);
    out_[length_] = 0;
    return *this;
  }
  // Writes one or two digits, so it expects 0..99: band 10 writes '1' then '0'.
  constexpr NameBuilder& Add(int number) {
    if (number >= 10) Put(static_cast<char>('0' + number / 10));
    Put(static_cast<char>('0' + number % 10));
    out_[length_] = 0;
    return *this;
  }

 private:
  // With kKvParamNameSize 20 a 20th character is refused, keeping the last byte for the
  // terminator: at most 19 characters.
  constexpr void Put(char c) {
    // A name that does not fit stops the build here.
    if (length_ + 1 >= kKvParamNameSize) throw "parameter name too long";
    out_[length_++] = c;
  }
  char (&out_)[kKvParamNameSize];
  int length_ = 0;
};

constexpr KvParamSpec Spec(const Template& t, KvBinding binding) {
  KvParamSpec spec{};
  spec.type = t.type;
  spec.flags = t.flags;
  spec.minValue = t.minValue;
  spec.maxValue = t.maxValue;
  spec.dspDefault = t.dspDefault;
  spec.binding = binding;
  return spec;
}

constexpr std::array<KvParamSpec, kKvParamCount> MakeTable() {
  std::array<KvParamSpec, kKvParamCount> table{};
  for (int band = 1; band <= kKvBandCount; ++band) {
    for (int k = 0; k < kKvParamsPerBand; ++k) {
      int index = KvBandIndex(band, static_cast<KvBandParam>(k));
      // A band parameter binds to the strip record of its own number: band 3 Freq is (3 - 1) * 5 +
      // 2 = 12, named "EQ3 Freq", on strip record 12.
      KvParamSpec spec = Spec(kBand[k], {KvBinding::kStrip, index});
      NameBuilder(spec.name).Add("EQ").Add(band).Add(" ").Add(kBand[k].name);
      // Only the first band is on until a preset says otherwise.
      if (k == kBandEnable && band == 1) spec.dspDefault = kBandOn;
      table[index] = spec;
    }
  }
  // These run parallel to kSectionNames, so one position gives a section's first index, owner and
  // name.
  const KvDynSection sections[3] = {kKvGate, kKvComp1, kKvComp2};
  const KvBinding::Owner owners[3] = {KvBinding::kGate, KvBinding::kComp1, KvBinding::kComp2};
  for (int s = 0; s < 3; ++s) {
    for (int k = 0; k < kKvParamsPerDyn; ++k) {
      // A section binding holds the offset rather than the index: Comp1 Attack is index 64 + 5 =
      // 69, bound as {kComp1, 5}.
      KvParamSpec spec = Spec(kDyn[k], {owners[s], k});
      NameBuilder(spec.name).Add(kSectionNames[s]).Add(" ").Add(kDyn[k].name);
      if (sections[s] == kKvGate) {
        // The gate expands downward and has only the clean engine.
        if (k == kDynRatio) spec.type = &gVtGateRatio;
        if (k == kDynMode) spec.maxValue = kModeCleanRms;
      }
      table[KvDynIndex(sections[s], static_cast<KvDynParam>(k))] = spec;
    }
  }
  for (int k = 0; k < kKvParamCount - kKvEqPrePost; ++k) {
    KvParamSpec spec = Spec(kStrip[k].param, {KvBinding::kStrip, kStrip[k].record});
    NameBuilder(spec.name).Add(kStrip[k].param.name);
    table[kKvEqPrePost + k] = spec;
  }
  return table;
}

}  // namespace

// constinit makes MakeTable run at compile time, so the table exists before any dynamic
// initialiser.
constinit const std::array<KvParamSpec, kKvParamCount> gKvParams = MakeTable();

std::optional<KvWidthRule> KvWidthRuleForType(float typeValue, int hostKind) {
  if (!std::isfinite(typeValue)) return std::nullopt;
  constexpr float kFirstType = kEqParametric;
  constexpr float kLastType = kEqResonantHighShelf;
  // Clamping the truncated value before the cast keeps the conversion in int range: 3.7 gives 3, a
  // vintage low shelf with Q 0.707 to 1.414; -2 gives parametric with 0.01 to 5 octaves; 12 gives
  // 10, a resonant high shelf with Q 0.5 to 5.
  float whole = std::trunc(typeValue);
  int type = static_cast<int>(whole < kFirstType ? kFirstType : whole > kLastType ? kLastType : whole);
  bool vintage = type == kEqVintageLowShelf || type == kEqVintageHighShelf;
  bool resonant = type == kEqResonantLowShelf || type == kEqResonantHighShelf;
  const VnValueType* units = (vintage || resonant) ? &gVtQ : &gVtOctaves;
  // Under Pro Tools the units still change; only the range is left alone.
  if (hostKind == kHostProTools) return KvWidthRule{units, false, 0, 0};
  if (vintage) return KvWidthRule{units, true, kVintageQMin, kVintageQMax};
  if (resonant) return KvWidthRule{units, true, kResonantQMin, kResonantQMax};
  return KvWidthRule{units, true, kOctavesMin, kOctavesMax};
}

int KvWidthIndexForType(int index) {
  // Only a band index whose offset within its band is Type passes: 7 (band 2 Type) gives 7 - 1 + 3
  // = 9, band 2 Width; 8 or 52 gives -1.
  if (index < 0 || index >= kKvBandCount * kKvParamsPerBand || index % kKvParamsPerBand != kBandType) return -1;
  return index - kBandType + kBandWidth;
}

void KvApplyWidthRule(VnfxC* fx, int index, float typeValue, int hostKind) {
  const int width = KvWidthIndexForType(index);
  if (!fx || width < 0) return;
  const std::optional<KvWidthRule> rule = KvWidthRuleForType(typeValue, hostKind);
  VnParam* param = fx->Param(width);
  // A non-finite value or a missing Width parameter leaves the Width untouched.
  if (!rule || !param) return;
  param->SetType(rule->type);
  if (rule->setRange) {
    fx->SetMin(width, rule->minValue);
    fx->SetMax(width, rule->maxValue);
  }
}
