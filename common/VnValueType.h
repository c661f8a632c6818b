// How the values of one kind of parameter look as text and how typed text becomes a value:
// units, value text, full display text and parser. The value types below are constant
// objects shared by every parameter of their kind; any thread may format and parse with them.
// Number text never depends on the process locale.
#pragma once

class VnValueType;

using VnValueTextFunction = void (*)(const VnValueType* type, float value, char* text, int size);
using VnParseFunction = float (*)(const VnValueType* type, const char* text);

class VnValueType {
 public:
  // A null units or format becomes the empty text.
  constexpr VnValueType(const char* unitsText, VnValueTextFunction unitsTextFn, const char* formatText,
                        VnValueTextFunction valueTextFn, VnValueTextFunction fullTextFn, VnParseFunction parseFn)
      : unitsTextFunction(unitsTextFn),
        valueTextFunction(valueTextFn),
        fullTextFunction(fullTextFn),
        parseFunction(parseFn),
        units(unitsText ? unitsText : ""),
        format(formatText ? formatText : "") {}
  VnValueType(const VnValueType&) = delete;
  VnValueType& operator=(const VnValueType&) = delete;

  // Each writes at most size - 1 characters and a terminator; nothing when size < 1.
  void GetUnitsText(float value, char* text, int size) const;
  void GetValueText(float value, char* text, int size) const;
  // The value text, then a blank and the units text when there are units.
  void GetFullText(float value, char* text, int size) const;
  // The type's parser, else the number after any leading text (0 when there is none).
  float Parse(const char* text) const;

  const char* Units() const { return units; }
  const char* Format() const { return format; }

  VnValueTextFunction unitsTextFunction;
  VnValueTextFunction valueTextFunction;
  VnValueTextFunction fullTextFunction;
  VnParseFunction parseFunction;
  int reserved = 0;
  const char* units;
  const char* format;
};

// Copies at most size - 1 characters of source and always terminates (nothing when size < 1;
// a null source copies as the empty text).
void CopyString(char* destination, const char* source, int size);

// The parser of value types without their own: skips everything before the first character
// of "+-0123456789." and reads a number there (no plus sign accepted, so "+3" reads 0).
float ParseDefaultNumber(const char* text);

extern const VnValueType gVtQ;
extern const VnValueType gVtKnee;
extern const VnValueType gVtEqType;
extern const VnValueType gVtPrePost;
extern const VnValueType gVtPeakRms;
extern const VnValueType gVtLookAhead;
extern const VnValueType gVtBandEnable;
extern const VnValueType gVtDynMode;
extern const VnValueType gVtScMode;
extern const VnValueType gVtDecibel;
extern const VnValueType gVtThreshold;
extern const VnValueType gVtFrequency;
extern const VnValueType gVtHz;
extern const VnValueType gVtMultiplier;
extern const VnValueType gVtPercentOfOne;
extern const VnValueType gVtPercent;
extern const VnValueType gVtCents;
extern const VnValueType gVtOctaves;
extern const VnValueType gVtRelease;
extern const VnValueType gVtAttack;
extern const VnValueType gVtSeconds3;
extern const VnValueType gVtSeconds1;
extern const VnValueType gVtMsOfSeconds;
extern const VnValueType gVtPlain3;
extern const VnValueType gVtOnOff;
extern const VnValueType gVtRatio;
extern const VnValueType gVtGateRatio;
extern const VnValueType gVtDegrees;
extern const VnValueType gVtInteger;
