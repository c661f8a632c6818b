#include "editor/CwDynPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/dsp/VnDynCurve.h"
#include "gui/CwCtlView.h"
#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwMath.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPen.h"

namespace {

// The plot spans -72..0 dB on both axes (the constants are double; results single precision).
constexpr double kSpanDb = 72.0;
// Margins of the plot inside the view: 119 x 119 inner pixels in the 144 x 153 view.
constexpr CwPlotMargins kMargins{0, 19, 18, 6, 16};
// Pixels between the view's bottom and the plot's floor line, and the plot height is the view
// height less this and the top margin.
constexpr int kFloorFromBottom = 16;
constexpr int kPlotHeightLess = 34;
// The threshold handle sits this far above the view's bottom edge.
constexpr int kThreshHandleFromBottom = 4;
// A handle takes presses within this many pixels of its position.
constexpr int kHitRadius = 10;
// The ratio and knee drags keep the ratio in the parameter's range 1..50 and the gain in -24..24.
constexpr float kRatioMin = 1.0f;
constexpr float kRatioMax = 50.0f;
constexpr float kGainLimitDb = 24.0f;
// A fine knee drag keeps the knee at least this far below 0 dB input.
constexpr float kFineKneeMaxDb = -3.0f;
// Fill and curve colour (0x00BBGGRR of red 149, green 255, blue 156).
constexpr int kCurveColour = 149 | 255 << 8 | 156 << 16;
constexpr int kCurvePenWidth = 2;
// The fill shows at 30 percent under the curve.
constexpr int kFillPercent = 30;

constexpr const char* kHandleImages[4] = {
    "Vornhelm_displayhandle_06.png",
    "Vornhelm_STANDARDS_displaytriangle_darkblue.png",
    "Vornhelm_displayhandle_02.png",
    "Vornhelm_STANDARDS_displaytriangle_brightorange.png",
};

constexpr int kGateTab = 0, kComp1Tab = 1, kComp2Tab = 2;


}  // namespace

CwDynPlot::CwDynPlot(const CwRect* rect) : CwView(rect, 0), margins_(kMargins), base_(kKvComp1) {
  CwRect local;
  GetLocalRect(&local);
  plot_.Init(&margins_, &local);
  levels_.assign(static_cast<size_t>(std::max(plot_.innerWidth, 0)), 0.0f);
  for (int i = 0; i < 4; ++i) images_[i].Load(kHandleImages[i]);
}

CwDynPlot::~CwDynPlot() { DeleteOffscreen(&fill_); }

void CwDynPlot::SetSection(int tab) {
  if (tab == kGateTab) base_ = kKvGate;
  if (tab == kComp1Tab) base_ = kKvComp1;
  if (tab == kComp2Tab) base_ = kKvComp2;
}

void CwDynPlot::SetLinkedControls(CwCtlView* thresh, CwCtlView* ratio, CwCtlView* gain) {
  thresh_ = thresh;
  ratio_ = ratio;
  gain_ = gain;
}

int CwDynPlot::DbToX(float dB) const {
  return CwTruncToPixel(plot_.NormToX(static_cast<float>((dB + kSpanDb) / kSpanDb)));
}

int CwDynPlot::DbToY(float dB) const {
  return CwTruncToPixel(plot_.NormToY(static_cast<float>(1.0 - (dB + kSpanDb) / kSpanDb)));
}

float CwDynPlot::XToDb(int x) const { return static_cast<float>(plot_.XToNorm(x) * kSpanDb - kSpanDb); }

float CwDynPlot::YToDb(int y) const { return static_cast<float>((1.0 - plot_.YToNorm(y)) * kSpanDb - kSpanDb); }

bool CwDynPlot::IsGate() const { return base_ == kKvGate; }

float CwDynPlot::Param(int offset) const {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  return params ? params->GetValue(base_ + offset) : 0.0f;
}

void CwDynPlot::SetParam(int offset, float value) {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (!params) return;
  params->SetValue(base_ + offset, value);
  // The value goes around the controls, so they are told here rather than at the host's echo.
  frame->BroadcastParamChanged(base_ + offset, this);
}

bool CwDynPlot::ComputeCurve() {
  const int n = static_cast<int>(levels_.size());
  for (int i = 0; i < n; ++i)
    levels_[static_cast<size_t>(i)] = static_cast<float>(i * kSpanDb / (n > 1 ? n - 1 : 1) - kSpanDb);
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  if (!params || n == 0) return false;
  const float ratio = Param(kDynRatio);
  VnDynCurveSpec spec;
  spec.kneeIndex = static_cast<int>(Param(kDynKnee));
  spec.gain = Param(kDynGain);
  spec.slope = IsGate() ? 1.0f / ratio : ratio;
  spec.threshold = Param(kDynThresh);
  VnDynCurve* curve = nullptr;
  params->SendEffectMessage(VnKV2MsgDynCurveCreate, 0, 0, &spec, &curve, 0.0f);
  if (!curve) return false;
  params->SendEffectMessage(VnKV2MsgDynCurveApply, n, 0, curve, levels_.data(), 0.0f);
  params->SendEffectMessage(VnKV2MsgDynCurveFree, 0, 0, curve, nullptr, 0.0f);
  return true;
}

void CwDynPlot::Draw(CwDrawContext* ctx) {
  DrawBackground(ctx);
  curveValid_ = ComputeCurve();
  if (curveValid_) {
    DrawFill(ctx);
    DrawCurve(ctx);
  }
  DrawHandles(ctx);
}

void CwDynPlot::DrawFill(CwDrawContext* ctx) {
  CwRect local;
  GetLocalRect(&local);
  const int n = static_cast<int>(levels_.size());
  const int h = local.bottom - local.top - kPlotHeightLess;
  const int floorY = local.bottom - kFloorFromBottom;
  CreateOffscreen(ctx, &local, &fill_);
  DIBSECTION section{};
  if (!fill_.section || GetObjectA(fill_.section, sizeof section, &section) != static_cast<int>(sizeof section) ||
      !section.dsBm.bmBits)
    return;
  // The lines are written straight into the buffer's pixels: the pixels a two-pixel pen's
  // vertical line from the level down to the floor sets (the pen's square grows right and
  // down; a line of no length sets nothing), without a clip test per pixel.
  GdiFlush();
  auto* pixels = static_cast<uint32_t*>(section.dsBm.bmBits);
  const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
  const uint32_t colour = static_cast<uint32_t>(GetRValue(kCurveColour)) << 16 |
                          static_cast<uint32_t>(GetGValue(kCurveColour)) << 8 | GetBValue(kCurveColour);
  double previous = 0.0;
  for (int i = 1; i < n; ++i) {
    double v = (levels_[static_cast<size_t>(i)] + kSpanDb) / kSpanDb;
    const double level = v;
    if (v >= 0.0) {
      // The first column above the floor starts on the floor line.
      if (previous < 0.0) v = 0.0;
      const int x = local.left + i + kMargins.left;
      const int top = CwTruncToPixel(floorY - h * v);
      if (top < floorY) {
        for (int y = std::max(top, 0); y <= std::min(floorY, height - 1); ++y)
          for (int px = std::max(x, 0); px <= std::min(x + kCurvePenWidth - 1, width - 1); ++px)
            pixels[(height - 1 - y) * width + px] = colour;
      }
    }
    previous = level;
  }
  SnapshotOffscreen(&fill_);
  if (!fill_.snapshot) return;
  ctx->FadeBitmap(fill_.snapshot, &local, nullptr, kFillPercent);
  CwPoint origin{0, 0};
  ctx->DrawBitmap(fill_.snapshot, &local, &origin, 100);
}

void CwDynPlot::DrawCurve(CwDrawContext* ctx) {
  CwRect local;
  GetLocalRect(&local);
  const int n = static_cast<int>(levels_.size());
  const float h = static_cast<float>(local.bottom - local.top - kPlotHeightLess);
  const float floorY = static_cast<float>(local.bottom - kFloorFromBottom);
  CwPenSpec spec{kCurveColour, 0, kCurvePenWidth};
  CwPen pen(&spec);
  ctx->SelectPen(&pen);
  double previous = 0.0;
  bool started = false;
  float lastX = 0.0f, lastY = 0.0f;
  for (int i = 0; i < n; ++i) {
    double v = (levels_[static_cast<size_t>(i)] + kSpanDb) / kSpanDb;
    const double level = v;
    if (v >= 0.0) {
      if (previous < 0.0) v = 0.0;
      const float x = static_cast<float>(local.left + i + kMargins.left);
      const float y = floorY - h * static_cast<float>(v);
      if (started) ctx->DrawAALine(lastX, lastY, x, y, &local, 0.0f);
      started = true;
      lastX = x;
      lastY = y;
    }
    previous = level;
  }
}

void CwDynPlot::UpdateHandles() {
  if (!FindFrame() || !FindFrame()->GetParamIFace()) return;
  const float t = Param(kDynThresh), r = Param(kDynRatio), g = Param(kDynGain);
  const float floorDb = static_cast<float>(-kSpanDb);
  Handle& ratio = handles_[kRatioHandle];
  if (IsGate()) {
    // The output at -72 dB input; below the floor the handle rides the floor line where the
    // curve leaves it.
    const float d = r * (floorDb - t) + t + g;
    if (d < floorDb) {
      ratio.x = DbToX(t + (floorDb - (t + g)) / r);
      ratio.y = DbToY(floorDb);
    } else {
      ratio.x = DbToX(floorDb);
      ratio.y = DbToY(d);
    }
  } else {
    // The output at 0 dB input, on the right edge.
    ratio.x = CwTruncToPixel(plot_.NormToX(1.0f));
    ratio.y = DbToY((1.0f - 1.0f / r) * t + g);
  }
  CwRect local;
  GetLocalRect(&local);
  handles_[kThreshHandle].x = DbToX(t);
  handles_[kThreshHandle].y = local.bottom - kThreshHandleFromBottom;
  handles_[kKneeHandle].x = DbToX(t);
  handles_[kKneeHandle].y = DbToY(t + g);
}

void CwDynPlot::DrawHandles(CwDrawContext* ctx) {
  // Nothing to place them by before the editor is opened.
  if (!FindFrame() || !FindFrame()->GetParamIFace()) return;
  UpdateHandles();
  const int first = IsGate() ? 0 : 2;
  const struct {
    int handle;
    const CwBitmap* image;
  } order[] = {{kRatioHandle, &images_[first]}, {kThreshHandle, &images_[first + 1]}, {kKneeHandle, &images_[first]}};
  for (const auto& item : order) {
    Handle& handle = handles_[item.handle];
    handle.valid = 1;
    const int w = item.image->width, h = item.image->height;
    CwRect dest{handle.x - w / 2, handle.y - h / 4, handle.x + w / 2, handle.y + h / 4};
    CwPoint src{0, 0};
    ctx->DrawBitmap(item.image, &dest, &src, 100);
  }
}

int CwDynPlot::OnMouseDown(int pt[2]) {
  for (int id = 0; id < kHandleCount; ++id) {
    const Handle& handle = handles_[id];
    if (!handle.valid) continue;
    if (handle.x - kHitRadius <= pt[0] && pt[0] < handle.x + kHitRadius && handle.y - kHitRadius <= pt[1] &&
        pt[1] < handle.y + kHitRadius) {
      grabbed_ = id;
      grabX_ = handle.x - pt[0];
      grabY_ = handle.y - pt[1];
      BeginDrag();
      return 1;
    }
  }
  return 0;
}

int CwDynPlot::OnMouseUp(int*) {
  if (!HasCapture()) return 0;
  EndDrag();
  return 1;
}

int CwDynPlot::OnMouseMove(int pt[2]) {
  if (!HasCapture()) return CwView::OnMouseMove(pt);
  const int x = pt[0] + grabX_, y = pt[1] + grabY_;
  switch (grabbed_) {
    case kRatioHandle:
      DragRatio(x, y);
      break;
    case kThreshHandle:
      SetThreshFromX(x);
      break;
    case kKneeHandle:
      DragKnee(pt, x, y);
      break;
    default:
      break;
  }
  return 1;
}

void CwDynPlot::SetThreshFromX(int x) {
  // The Thresh control is normalised, and its scale is linear over -72..0 dB.
  if (thresh_) thresh_->SetValue(CwClampF(plot_.XToNorm(x), 0.0f, 1.0f), 1);
}

void CwDynPlot::DragRatio(int x, int y) {
  const float t = Param(kDynThresh);
  float ratio = kRatioMax;
  if (IsGate()) {
    // The slope from the knee point to the mouse becomes the expansion ratio.
    UpdateHandles();
    const float kneeOut = YToDb(handles_[kKneeHandle].y);
    const float e = t - XToDb(x);
    if (e > 0.0f) ratio = (kneeOut - YToDb(y)) / e;
  } else {
    // The mouse height sets the output at 0 dB input.
    const float e = YToDb(y) - (t + Param(kDynGain));
    if (e > 0.0f) ratio = -t / e;
  }
  SetParam(kDynRatio, CwClampF(ratio, kRatioMin, kRatioMax));
}

void CwDynPlot::DragKnee(int pt[2], int x, int y) {
  if (IsGate()) {
    SetThreshFromX(x);
    return;
  }
  CwFrame* frame = FindFrame();
  if (frame && frame->IsFineAdjust(1)) {
    DragKneeFine(x, y);
    return;
  }
  if (fineKnee_) {
    // Back from a fine drag: the knee stays where the fine drag left it.
    fineKnee_ = 0;
    UpdateHandles();
    grabX_ = handles_[kKneeHandle].x - pt[0];
    grabY_ = handles_[kKneeHandle].y - pt[1];
    x = pt[0] + grabX_;
    y = pt[1] + grabY_;
  }
  const float v = CwClampF(plot_.XToNorm(x), 0.0f, 1.0f);
  if (thresh_) thresh_->SetValue(v, 1);
  const float t = static_cast<float>(v * kSpanDb - kSpanDb);
  SetParam(kDynGain, CwClampF(YToDb(y) - t, -kGainLimitDb, kGainLimitDb));
}

// Moves the knee while the output at 0 dB input stays where it is: threshold, ratio and gain
// change together.
void CwDynPlot::DragKneeFine(int x, int y) {
  fineKnee_ = 1;
  const float g = Param(kDynGain), t = Param(kDynThresh), r = Param(kDynRatio);
  const float top = t + g - t / r;  // the output at 0 dB input, kept
  float knee = CwClampF(XToDb(x), static_cast<float>(-kSpanDb), 0.0f);
  knee = std::min(knee, kFineKneeMaxDb);
  // So that a gain of at least -24 dB can still reach the top with a ratio of at most 50.
  knee = std::min(knee, (top + kGainLimitDb) * kRatioMax / (kRatioMax - 1.0f));
  float kneeOut = YToDb(y);
  float lowest = knee / kRatioMin + top;  // ratio 1
  if (lowest - knee < -kGainLimitDb) lowest = knee - kGainLimitDb;
  kneeOut = std::max(kneeOut, lowest);
  float highest = knee / kRatioMax + top;  // ratio 50
  if (highest - knee > kGainLimitDb) highest = knee + kGainLimitDb;
  kneeOut = std::min(kneeOut, highest);
  const float ratio = CwClampF(-knee / (top - kneeOut), kRatioMin, kRatioMax);
  SetParam(kDynRatio, ratio);
  SetParam(kDynThresh, knee);
  SetParam(kDynGain, kneeOut - knee);
}

void CwDynPlot::OnNotify(const CwEvent* event) {
  if (!event) return;
  if (event->code == CwNotifyRefreshAll) Invalidate();
  if (event->code == CwNotifyParamChanged && event->arg >= kKvGate && event->arg < kKvEqPrePost) Invalidate();
}

int CwDynPlot::GetEditParams(int* indices, int* inoutCount) {
  if (!indices || !inoutCount) return 0;
  int count = 0;
  for (CwCtlView* control : {thresh_, ratio_, gain_}) {
    if (!control || count >= *inoutCount) continue;
    const int index = control->GetParamIndex(0);
    if (index > 0) indices[count++] = index;
  }
  *inoutCount = count;
  return count > 0;
}
