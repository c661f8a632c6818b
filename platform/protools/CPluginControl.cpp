/*
 * Implements control names and value storage. Stepped controls are mapped between step indices and
 * the signed 32-bit range in double arithmetic, rounding to the nearest step both ways, so
 * ConstrainValue snaps any value onto a step's value.
 */
#include "platform/protools/CPluginControl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The span of the 32-bit value range, and its bottom.
constexpr double kSpan = 4294967295.0;
constexpr double kBottom = 2147483648.0;

}  // namespace

void PtCopyText(const char* text, char* buffer, int size) {
  if (!buffer || size < 1) return;
  // Taking at most size - 1 characters leaves room for the terminator; with size 1 only the
  // terminator is written.
  const size_t length = text ? std::min(std::strlen(text), static_cast<size_t>(size - 1)) : 0;
  if (length) std::memcpy(buffer, text, length);
  buffer[length] = 0;
}

CPluginControl::CPluginControl(OSType id, const char* name, int flags)
    : id_(id), name_(name ? name : ""), flags_(flags) {}

CPluginControl::~CPluginControl() = default;

std::string CPluginControl::GetNameOfLength(int maxChars) const {
  std::string best;
  std::string shortest;
  size_t start = 0;
  for (;;) {
    const size_t end = name_.find('\n', start);
    const std::string line = name_.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) {
      // Names "Volume\nVol\nV" with maxChars 4 give "Vol"; with maxChars 0 none fits and the
      // shortest, "V", comes back. Empty lines from doubled breaks are ignored.
      if (static_cast<int>(line.size()) <= maxChars && line.size() > best.size()) best = line;
      if (shortest.empty() || line.size() < shortest.size()) shortest = line;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return best.empty() ? shortest : best;
}

void CPluginControl::InitDefaultValue(int value) {
  // Called from a derived constructor body, so ConstrainValue resolves to that class's version
  // with its step count already set.
  defaultValue_ = ConstrainValue(value);
  value_.store(defaultValue_, std::memory_order_relaxed);
}

CPluginControl_Discrete::CPluginControl_Discrete(OSType id, const char* name, int numValues, int defaultIndex,
                                                 int flags)
    : CPluginControl(id, name, flags), numValues_(std::max(numValues, 1)) {
  InitDefaultValue(IndexToValue(defaultIndex));
}

int CPluginControl_Discrete::ValueToIndex(int value) const {
  if (numValues_ < 2) return 0;
  // With 3 steps, value 0 gives (0 + 2147483648) / 4294967295 * 2 ≈ 1.0000000002, which rounds to
  // step 1; INT_MIN gives 0 and INT_MAX gives 2.
  const double position = (static_cast<double>(value) + kBottom) / kSpan * (numValues_ - 1);
  return std::clamp(static_cast<int>(std::floor(position + 0.5)), 0, numValues_ - 1);
}

int CPluginControl_Discrete::IndexToValue(int index) const {
  if (numValues_ < 2 || index <= 0) return INT_MIN;
  if (index >= numValues_ - 1) return INT_MAX;
  // Only inner steps reach here; with 3 steps, index 1 gives floor(2147483647.5 - 2147483648 +
  // 0.5) = 0.
  const double v = std::floor(static_cast<double>(index) / (numValues_ - 1) * kSpan - kBottom + 0.5);
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

CPluginControl_List::CPluginControl_List(OSType id, const char* name, const PtStringList& valueNames, int defaultIndex,
                                         int flags)
    : CPluginControl_Discrete(id, name, static_cast<int>(valueNames.size()), defaultIndex, flags),
      valueNames_(valueNames) {}

void CPluginControl_List::GetValueString(int value, char* text, int size) const {
  const int index = ValueToIndex(value);
  // Steps beyond the names, such as the one step of an empty list, show as empty text.
  PtCopyText(index < static_cast<int>(valueNames_.size()) ? valueNames_[index].c_str() : "", text, size);
}

CPluginControl_OnOff::CPluginControl_OnOff(OSType id, const char* name, int defaultValue, int flags,
                                           const PtStringList* valueNames)
    : CPluginControl_Discrete(id, name, 2, defaultValue != 0 ? 1 : 0, flags),
      offText_(valueNames && valueNames->size() >= 2 ? (*valueNames)[0] : "off"),
      onText_(valueNames && valueNames->size() >= 2 ? (*valueNames)[1] : "on") {}

void CPluginControl_OnOff::GetValueString(int value, char* text, int size) const {
  // Step 1 shows the on text; values from 0 up round to it, and negative values round to step 0.
  PtCopyText(ValueToIndex(value) ? onText_.c_str() : offText_.c_str(), text, size);
}
