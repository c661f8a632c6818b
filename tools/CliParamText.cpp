/*
 * Describes one effect parameter as a CliParamInfo and reads and writes command-line values
 * against that description. DescribeParam asks the effect, through the host's mapped index, for
 * the parameter's name, bounds, steppedness, units and display marks. For a stepped parameter with
 * few enough steps it also collects the text of each step. ParseParamText first matches the typed
 * text against those labels, then scans a number, strips the prefix, an optional "k" and the units
 * or suffix, and checks wholeness and range. RangeText, ValueAsTyped, LabelsText and the refusal
 * messages read the same description back out.
 */
#include "tools/CliParamText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "common/VnFxHostC.h"
#include "common/VnParam.h"
#include "common/VnValueType.h"
#include "common/VnfxC.h"
#include "common/util/VnCLocale.h"

namespace {

// Size of every buffer the effect fills and of every formatted number; each call is given sizeof
// text, so longer answers are cut.
constexpr int kTextSize = 64;
// A stepped parameter with more steps than this is a count (a bus number), not a choice.
constexpr int kMaxLabels = 64;

// Only space and tab count as blanks, and only ASCII digits as digits, whatever the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimFront(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// The size check comes first, so a text shorter than start never matches.
bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

// Six significant digits, as a person reads and types them back; never "-0".
std::string Number(double value) {
  // -0.0 compares equal to 0.0, so this assignment swaps a negative zero for a positive one before
  // it is formatted.
  if (value == 0.0) value = 0.0;
  char text[kTextSize];
  // %g keeps six significant digits: 0.123456789 prints "0.123457" and 1500000 prints "1.5e+06".
  FormatC(text, sizeof text, "%g", value);
  return text;
}

// The marks a printf format puts around its number ("1:%.1f" gives "1:" and "").
void FormatMarks(const char* format, std::string* prefix, std::string* suffix) {
  // A null format reads as empty, which leaves prefix and suffix untouched.
  const std::string_view f = format ? format : "";
  const auto percent = f.find('%');
  if (percent == std::string_view::npos) return;
  // Flags, width and precision between '%' and the conversion letter are skipped, so "%.1f:1"
  // gives prefix "" and suffix ":1".
  const auto conversion = f.find_first_of("diouxXeEfFgGaA", percent + 1);
  if (conversion == std::string_view::npos) return;
  *prefix = std::string(f.substr(0, percent));
  *suffix = std::string(f.substr(conversion + 1));
}

// A number with the marks the display puts around it ("4:1" for a ratio).
std::string Marked(const CliParamInfo& p, double value) { return p.prefix + Number(value) + p.suffix; }

// For a range of -72 to 0 in dB, a plain number gives "a number from -72 to 0 dB".
std::string Expected(const CliParamInfo& p) {
  std::string text = (p.stepped ? "a whole number from " : "a number from ") + Number(p.minValue) + " to " +
                     Number(p.maxValue) + (p.units.empty() ? "" : " " + p.units);
  if (!p.labels.empty()) text += " (" + LabelsText(p) + ") or one of its labels";
  return text;
}

}  // namespace

// For "-1.5kHz" the scan stops at 'k' (four characters in), returns -1.5 and leaves "kHz" in
// *rest. An exponent is taken only when it has digits, so "2e" returns 2 with "e" left over.
std::optional<double> ScanCliNumber(std::string_view text, std::string_view* rest) {
  size_t i = 0;
  const bool plus = !text.empty() && text[0] == '+';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // A text of only a sign or a point, or one that starts with a letter, has no digits and is
  // refused.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t first = j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > first) i = j;
  }
  double value = 0.0;
  // from_chars accepts a leading '-' but not '+', so a plus sign is stepped over here.
  const char* begin = text.data() + (plus ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, text.data() + i, value);
  // Out-of-range input such as "1e999" fails with an error code, and the other checks refuse
  // anything from_chars did not read in full.
  if (ec != std::errc() || end != text.data() + i || !std::isfinite(value)) return std::nullopt;
  if (rest) *rest = text.substr(i);
  return value;
}

// A blank is added only after a non-blank, so leading blanks vanish, and a trailing one is removed
// at the end: "  a \t b " becomes "a b".
std::string CollapseBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (IsBlank(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Casting to unsigned char keeps bytes above 127 valid input for tolower.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A '-' that follows a digit or point is not a sign and is left alone. "-0.0 dB" loses its minus
// because only zeros and points follow it before a non-digit, while "-0.05" keeps it because a 5
// ends the run.
std::string WithoutNegativeZero(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-' || (i > 0 && (IsDigit(text[i - 1]) || text[i - 1] == '.'))) continue;
    size_t j = i + 1;
    bool zeroDigit = false;
    while (j < text.size() && (text[j] == '0' || text[j] == '.')) zeroDigit |= text[j++] == '0';
    if (zeroDigit && (j == text.size() || !IsDigit(text[j]))) text.erase(i, 1);
  }
  return text;
}

// Only bytes below 32 other than tab are dropped; bytes above 127 stay, and tabs then collapse
// into single blanks.
std::string PrintableText(std::string_view text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32 || c == '\t') out += c;
  return CollapseBlanks(out);
}

CliParamInfo DescribeParam(VnFxHostC& host, int index) {
  CliParamInfo p;
  p.index = index;
  VnfxC* fx = host.GetEffect();
  // Without an effect only index is set, and the bounds stay 0.
  if (!fx) return p;
  const int mapped = host.MapParamIndex(index);
  // Starting empty means an effect that writes nothing leaves the name, units and label text
  // empty.
  char text[kTextSize] = "";
  fx->GetParamName(mapped, text, sizeof text);
  p.name = text;
  fx->GetMin(mapped, &p.minValue);
  fx->GetMax(mapped, &p.maxValue);
  int stepped = 0;
  fx->IsStepped(mapped, &stepped);
  p.stepped = stepped != 0;

  const VnParam* param = fx->Param(mapped);
  const VnValueType* type = param ? param->Type() : nullptr;
  // A parameter flagged VnParamNormText, or one without a value type, keeps empty units, prefix
  // and suffix.
  if (type && !(param->Flags() & VnParamNormText)) {
    p.units = type->Units();
    if (p.units.empty()) {
      // Units that follow the value ("Hz" below 1 kHz, "kHz" above): the plain ones, "k" is
      // the multiplier.
      type->GetUnitsText(p.minValue, text, sizeof text);
      p.units = text;
    }
    FormatMarks(type->Format(), &p.prefix, &p.suffix);
  }

  if (p.stepped) {
    // The bounds are rounded inward, so 0.5 to 3.0 gives steps 1 to 3.
    const int lo = static_cast<int>(std::ceil(p.minValue));
    const int hi = static_cast<int>(std::floor(p.maxValue));
    bool named = false;
    // The step-count test is in the loop condition: 0 to 63 yields 64 labels, and 0 to 64 yields
    // none at all.
    for (int v = lo; v <= hi && hi - lo < kMaxLabels; ++v) {
      fx->ValueToText(mapped, static_cast<float>(v), text, sizeof text);
      p.labels.push_back({v, PrintableText(text)});
      named |= p.labels.back().text != std::to_string(v);
    }
    // When every step's text is just its own number, as for a bus number, the labels are dropped
    // and the parameter reads as a plain number.
    if (!named) p.labels.clear();
  }
  return p;
}

std::optional<float> ParseParamText(const CliParamInfo& p, std::string_view typed, std::string* error) {
  const std::string text = CollapseBlanks(typed);
  std::string quoted = "'";
  quoted.append(typed).append("'");
  // "5ms" is "5 ms", "hishelf" "Hi Shelf".
  auto withoutBlanks = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  // Labels are tried before any number, so a label that reads like a number wins over the numeric
  // reading.
  for (const CliParamLabel& label : p.labels)
    if (EqualsIgnoringCase(withoutBlanks(label.text), withoutBlanks(text))) return static_cast<float>(label.value);

  auto refuse = [&] {
    *error = quoted + " is not a value of '" + p.name + "': it takes " + Expected(p);
    return std::nullopt;
  };
  std::string_view s = text;
  // The prefix is matched ignoring case, then blanks after it go: with prefix "1:", "1: 4" scans
  // as "4".
  if (!p.prefix.empty() && StartsWithIgnoringCase(s, p.prefix)) s = TrimFront(s.substr(p.prefix.size()));
  std::string_view rest;
  const std::optional<double> number = ScanCliNumber(s, &rest);
  if (!number) return refuse();
  double value = *number;
  auto isMark = [&](std::string_view r) {
    return r.empty() || (!p.units.empty() && EqualsIgnoringCase(r, p.units)) ||
           (!p.suffix.empty() && EqualsIgnoringCase(r, p.suffix));
  };
  rest = TrimFront(rest);
  // The "k" is taken only when what follows it is empty or a mark: with units "Hz", "1.5 kHz"
  // becomes 1500, while "5 kb" stays refused.
  if (!rest.empty() && (rest[0] == 'k' || rest[0] == 'K') && isMark(TrimFront(rest.substr(1)))) {
    value *= 1000.0;
    rest = TrimFront(rest.substr(1));
  }
  if (!isMark(rest)) return refuse();
  // A switch or choice refuses "1.5".
  if (p.stepped && value != std::trunc(value)) return refuse();

  // A bound typed as it is shown (six digits) is the bound itself.
  const bool inRange = (value >= p.minValue && value <= p.maxValue) || Number(value) == Number(p.minValue) ||
                       Number(value) == Number(p.maxValue);
  if (!inRange) {
    *error = quoted + " is outside the range of '" + p.name + "': " + RangeText(p);
    if (!p.labels.empty()) *error += " (" + LabelsText(p) + ")";
    return std::nullopt;
  }
  value = std::clamp(value, static_cast<double>(p.minValue), static_cast<double>(p.maxValue));
  // Turns a negative zero into 0.0f, so a typed "-0" is stored as plain zero.
  return value == 0.0 ? 0.0f : static_cast<float>(value);
}

// With suffix ":1", bounds 1 and 20 and no units, this reads "1:1 .. 20:1"; units are added once,
// after the upper bound.
std::string RangeText(const CliParamInfo& p) {
  return Marked(p, p.minValue) + " .. " + Marked(p, p.maxValue) + (p.units.empty() ? "" : " " + p.units);
}

// The label is found from the truncated value, so 2.0 on a switch with "2 On" reads "2 (On)".
std::string ValueAsTyped(const CliParamInfo& p, float value) {
  for (const CliParamLabel& label : p.labels)
    if (static_cast<float>(label.value) == std::trunc(value)) return Number(value) + " (" + label.text + ")";
  return Marked(p, value) + (p.units.empty() ? "" : " " + p.units);
}

std::string LabelsText(const CliParamInfo& p) {
  std::string text;
  for (const CliParamLabel& label : p.labels)
    text += (text.empty() ? "" : ", ") + std::to_string(label.value) + " " + label.text;
  return text;
}
