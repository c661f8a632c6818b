// How the command-line host reads and shows parameter values. A value on the command line is a
// number in the parameter's units, for every parameter (a switch's 1 is On, a choice's 2 its
// third entry), or the label of a switch or choice. The number may carry a "k" (times 1000) and
// the parameter's own units or display marks ("-20 dB", "1.5 kHz", "4:1"); any other text, and
// any number outside the parameter's range, is refused with a message naming the range.
//
// The command line parses on its own: the effect's text parsers serve the editor's typed entry,
// which forgives what a command line must not (they read "25k" as the top of the range and
// "20" as a threshold of -20 dB).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VnFxHostC;

// One step of a switch or choice and the label it shows.
struct CliParamLabel {
  int value;
  std::string text;
};

// What the command line knows of one parameter at the moment it was described (a band's Width
// takes its units and range from the band's Type).
struct CliParamInfo {
  int index = 0;  // host index
  std::string name;
  float minValue = 0.0f;
  float maxValue = 0.0f;
  bool stepped = false;               // whole numbers only
  std::vector<CliParamLabel> labels;  // every step of a switch or choice; empty for plain numbers
  std::string units;                  // what a number may end with ("dB", "Hz"); may be empty
  std::string prefix;                 // display marks around the number ("1:" of "1:4.0")
  std::string suffix;                 // (":1" of "4.0:1")
};

// A number as the command line takes it: an optional sign, digits with at most one decimal
// point, an optional exponent, and nothing else in front. *rest is what follows it.
std::optional<double> ScanCliNumber(std::string_view text, std::string_view* rest);

// Text with leading and trailing blanks removed and every run of blanks and tabs made one blank.
std::string CollapseBlanks(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Number text without a minus sign in front of a zero ("-0.0 dB" reads "0.0 dB").
std::string WithoutNegativeZero(std::string text);
// Control characters (the editor's glyph codes) removed, blanks collapsed.
std::string PrintableText(std::string_view text);

CliParamInfo DescribeParam(VnFxHostC& host, int index);

// The value text means, in units; nullopt with *error saying why.
std::optional<float> ParseParamText(const CliParamInfo& param, std::string_view text, std::string* error);

// "-72 .. 0 dB", "0 .. 2".
std::string RangeText(const CliParamInfo& param);
// A value as typed: "-30 dB", "2 (On)".
std::string ValueAsTyped(const CliParamInfo& param, float value);
// "0 Off, 1 Bypass, 2 On"; empty for plain numbers.
std::string LabelsText(const CliParamInfo& param);
