#include "effect/dsp/VnBiquadDesign.h"

namespace {

struct EqTypeRow {
  int designCode;
  const char* label;  // glyph byte, then a blank and the name
};

constexpr EqTypeRow kEqTypes[kEqTypeCount] = {
    {kDesignPeaking, "\x05 P-metric"},           {kDesignLowShelf, "\x06 Lo Shelf"},
    {kDesignHighShelf, "\x08 Hi Shelf"},         {kDesignVintageLowShelf, "\x07 Vint LS"},
    {kDesignVintageHighShelf, "\x09 Vint HS"},   {kDesignLowpass1Zero, "\x01 Lopass"},
    {kDesignHighpass, "\x02 Hipass"},            {kDesignNotch, "\x04 Notch"},
    {kDesignBandpass, "\x03 Bandp"},             {kDesignResonantLowShelf, "\x0c Res LS"},
    {kDesignResonantHighShelf, "\x0d Res HS"},
};

int ClampEqType(int eqType) { return eqType < 0 ? 0 : eqType >= kEqTypeCount ? kEqTypeCount - 1 : eqType; }

}  // namespace

int EqTypeCode(int eqType) { return kEqTypes[ClampEqType(eqType)].designCode; }

const char* EqTypeLabel(int eqType) { return kEqTypes[ClampEqType(eqType)].label; }
