#include "gui/CwPeakIndicator.h"

#include <cmath>

#include "common/util/VnCLocale.h"
#include "gui/CwEvent.h"
#include "gui/CwViewContainer.h"

namespace {

constexpr int kMaxLength = 63;
constexpr float kRestLevelDb = -96.0f;
// Below this magnitude the read-out shows a decimal. Compared in double, so 9.95 read as a
// float (just below 9.95) still shows "9.9".
constexpr double kDecimalBelow = 9.95;

}  // namespace

CwPeakIndicator::CwPeakIndicator(const CwRect* rect, const char* fontImage, const char* peakFontImage,
                                 const CwGlyphWidths* widths, int flags)
    : CwPeakText(rect, fontImage, peakFontImage, widths, nullptr, kMaxLength), flags_(flags) {
  align_ = kCwTextAlignCentred;
  ShowRest();
}

void CwPeakIndicator::ShowRest() {
  if (flags_ & kCwPeakMinimum) {
    peak_ = 0.0f;
    SetText("0");
  } else {
    peak_ = kRestLevelDb;
    SetText("-96");
  }
}

void CwPeakIndicator::ResetPeak() {
  peakState_ = 0;
  ShowRest();
  Invalidate();
}

void CwPeakIndicator::UpdatePeak(float v) {
  bool more = (flags_ & kCwPeakMinimum) ? v < peak_ : v > peak_;
  if (!more) return;
  peak_ = v;
  peakState_ = v >= 0.0f && !(flags_ & kCwPeakNoPeakFont) ? 1 : 0;
  char text[kMaxLength + 1];
  const double value = static_cast<double>(v);
  if (static_cast<double>(std::fabs(v)) < kDecimalBelow)
    FormatC(text, sizeof text, "%.1f", value);
  else
    FormatC(text, sizeof text, "%.0f", value);
  SetText(text);
  Invalidate();
}

void CwPeakIndicator::Draw(CwDrawContext* ctx) {
  if (!ctx) return;
  DrawBackground(ctx);
  align_ = kCwTextAlignCentred;
  // Emptied in place: a read-out that is not shown must not ask for another repaint.
  if (!shown_) text_[0] = '\0';
  CwPeakText::Draw(ctx);
}

int CwPeakIndicator::OnMouseDown(int[2]) {
  if (parent_) {
    CwEvent event{};
    event.type = CwEventNotify;
    event.code = CwNotifyPeakReset;
    event.sender = static_cast<CwView*>(this);
    parent_->SendUp(&event);
  }
  return 1;
}
