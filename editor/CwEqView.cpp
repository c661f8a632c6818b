#include "editor/CwEqView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/VnPluginC.h"
#include "common/VnProductDesc.h"
#include "common/util/VnAlloc.h"
#include "common/util/VnRegistry.h"
#include "editor/KvEqTypeFlags.h"
#include "effect/KvParamIndex.h"
#include "effect/VnRtaConfig.h"
#include "effect/VnKV2Message.h"
#include "gui/CwCtlView.h"
#include "gui/CwDrawContext.h"
#include "gui/CwEvent.h"
#include "gui/CwFill.h"
#include "gui/CwFrame.h"
#include "gui/CwMath.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPen.h"
#include "gui/CwPopupMenu.h"
#include "gui/CwValidMeterVal.h"
#include "gui/CwViewContainer.h"

namespace {

// The plot inside the view: 274 x 175 pixels in the editor's 310 x 205 view.
constexpr CwPlotMargins kMargins{0, 23, 19, 13, 11};
// The frequency axis: 20 Hz to 20 kHz, three decades.
constexpr float kFirstFreq = 20.0f;
constexpr float kLastFreq = 20000.0f;
constexpr double kDecades = 1000.0;
// The Height parameters' normalised value is linear over -24..+24 dB.
constexpr float kHeightSpanDb = 24.0f;

// The axis label strip: six frames of 17 x 182 pixels, EQ +-24, +-12, +-6 dB, then the
// analyser's 144, 96 and 48 dB.
constexpr CwRect kLabelRect{2, 15, 19, 197};
constexpr int kLabelFrameHeight = 182;

// The analyser: 31 bars whose level holders rest at -160 dB and fall back after 200 ms without
// a valid reading.
constexpr float kRtaRestDb = -160.0f;
constexpr int kRtaHoldMs = 200;

// Colours, 0x00BBGGRR.
constexpr int Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }
constexpr int kCurveColour = Rgb(149, 255, 156);
constexpr int kCurvePenWidth = 3;
constexpr int kFillPenWidth = 1;
constexpr int kFillPercent = 25;
constexpr int kRtaPenColour = Rgb(140, 194, 242);
constexpr int kRtaFillColour = Rgb(81, 115, 140);

// A handle takes presses within this many pixels of its position.
constexpr int kHitRadius = 10;
// A fine drag widens the band by 1/200 of the Width's normalised range per pixel.
constexpr float kFinePixels = 200.0f;

// The range menu opens from a press this close to the view's left edge, and rises above it.
constexpr int kRangeMenuWidth = 20;
constexpr int kRangeMenuRise = 50;
// Room for one value text of the band menu.
constexpr int kMenuTextSize = 16;

// The editor command that deletes the selected band.
constexpr int kCommandNotify = 100;
constexpr int kDeleteBandCommand = 14;

constexpr int kSideChainBase[4] = {0, kKvGate, kKvComp1, kKvComp2};


bool OnOff(float value) { return static_cast<int>(value) != 0; }

}  // namespace

int IsEqDisplayParam(int index) {
  if (index >= 0 && index < kKvBandCount * kKvParamsPerBand) return 1;
  for (int base : {kKvGate, kKvComp1, kKvComp2})
    if (index >= base + kDynScEqType && index <= base + kDynScEqWidth) return 1;
  return index == kKvEqEnable || (index >= kKvBwLoEnable && index <= kKvBwHiFreq) || index == kKvEnable;
}

CwEqView::CwEqView(const CwRect* rect)
    : CwView(rect, 0), margins_(kMargins), lo_(-kDefaultRangeDb), hi_(kDefaultRangeDb), rtaRange_(kDefaultRtaRangeDb) {
  for (int b = 0; b < kBandCount; ++b) {
    char name[40];
    std::snprintf(name, sizeof name, "Vornhelm_displayhandle_%02d.png", b + 1);
    bandImages_[b].Load(name);
  }
  bwHiImage_.Load("Vornhelm_displayhandle_HP.png");
  bwLoImage_.Load("Vornhelm_displayhandle_LP.png");
  labels_.Load("Vornhelm_KV_altLabels_EQ-RTA.png");
  CwRect local;
  GetLocalRect(&local);
  plot_.Init(&margins_, &local);
  gridSpec_ = VnResponseGridSpec{44100.0f, kFirstFreq, kLastFreq, std::max(plot_.innerWidth, 0)};
  curveY_.assign(static_cast<size_t>(gridSpec_.count), 0.0f);
  ReadRegistrySettings();
  for (int q = 0; q < kRtaBands; ++q) {
    levels_[q] = kRtaRestDb;
    rtaMeters_[q] = new CwValidMeterVal(kRtaRestDb, kCwMeterSmallerIsMore, kRtaHoldMs);
  }
}

CwEqView::~CwEqView() {
  FreeResponse();
  MemFree(grid_);
  grid_ = nullptr;
  DeleteOffscreen(&fill_);
  for (CwValidMeterVal*& meter : rtaMeters_) {
    delete meter;
    meter = nullptr;
  }
}

// Display ranges other than those the menus offer are ignored; the defaults stay.
void CwEqView::ReadRegistrySettings() {
  const VnProductDesc* desc = gPlugin ? gPlugin->desc : nullptr;
  const char* key = desc && desc->productInfo ? desc->productInfo->settingsKey : nullptr;
  if (!key) return;
  DWORD value = 0;
  if (ReadRegistryDword(key, "KVEQRange", &value) && (value == 6 || value == 12 || value == 24)) {
    hi_ = static_cast<float>(value);
    lo_ = -hi_;
  }
  if (ReadRegistryDword(key, "KVRTARange", &value) && (value == 48 || value == 96 || value == 144))
    rtaRange_ = static_cast<float>(value);
  if (ReadRegistryDword(key, "KVRTAPre", &value)) pre_ = value != 0;
  if (ReadRegistryDword(key, "KVRTAShow", &value)) showRtaAxis_ = value != 0;
}

void CwEqView::SetLinkedControls(CwCtlView* freq, CwCtlView* height, CwCtlView* width, CwCtlView* bwHi,
                                 CwCtlView* bwLo) {
  freq_ = freq;
  height_ = height;
  width_ = width;
  bwHiKnob_ = bwHi;
  bwLoKnob_ = bwLo;
}

void CwEqView::OnOpen() {
  if (CwFrame* frame = FindFrame()) SetSampleRate(frame->GetSampleRate());
}

void CwEqView::SetSampleRate(float sampleRate) {
  if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) return;
  gridSpec_.sampleRate = sampleRate;
  MemFree(grid_);
  grid_ = NewResponseGrid(&gridSpec_);
}

// --- Mappings ---

float CwEqView::XToFreq(int x) const {
  const int n = PointCount();
  if (n <= 0) return kFirstFreq;
  return static_cast<float>(kFirstFreq * std::pow(kDecades, static_cast<double>(x - kMargins.left) / n));
}

int CwEqView::FreqToX(float freq) const {
  if (!(freq > 0.0f)) return kMargins.left;
  return CwTruncToPixel(PointCount() * std::log(static_cast<double>(freq) / kFirstFreq) / std::log(kDecades) + kMargins.left);
}

float CwEqView::YToDb(int y) const { return lo_ + (hi_ - lo_) * (1.0f - plot_.YToNorm(y)); }

int CwEqView::DbToY(float dB) const { return CwTruncToPixel(DbToYf(dB)); }

float CwEqView::DbToYf(float dB) const { return plot_.NormToY(1.0f - (dB - lo_) / (hi_ - lo_)); }

float CwEqView::RtaDbToY(float dB) const { return plot_.NormToY(1.0f - (dB + rtaRange_) / rtaRange_); }

int CwEqView::DrawnColumns() const {
  const float nyquist = gridSpec_.sampleRate / 2.0f;
  if (kLastFreq > nyquist) return std::clamp(FreqToX(nyquist) - kMargins.left, 0, PointCount());
  return PointCount();
}

// --- Parameters ---

float CwEqView::Param(int index) const {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  return params ? params->GetValue(index) : 0.0f;
}

float CwEqView::Normalized(int index) const {
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  return params ? params->GetNormalized(index) : 0.0f;
}

int CwEqView::FreqParam(int band) const {
  if (section_ == 0) return band * kKvParamsPerBand + kBandFreq;
  return kSideChainBase[section_] + kDynScEqFreq;
}

float CwEqView::GetRtaLevel(int q) const { return q >= 0 && q < kRtaBands ? rtaMeters_[q]->GetValue() : kRtaRestDb; }

// --- Response ---

bool CwEqView::ComputeResponse() {
  FreeResponse();
  CwFrame* frame = FindFrame();
  if (!frame || !frame->GetParamIFace()) return false;
  // A new sample rate is taken here, at the next drawing.
  const float rate = frame->GetSampleRate();
  const float wanted = rate > 0.0f && std::isfinite(rate) ? rate : gridSpec_.sampleRate;
  if (wanted != gridSpec_.sampleRate || !grid_) SetSampleRate(wanted);
  const int n = gridSpec_.count;
  if (!grid_ || n <= 0) return false;
  total_ = NewPowerArray(n);
  if (!total_) return false;
  const float sampleRate = gridSpec_.sampleRate;
  const bool sideChain = section_ != 0;
  // EQ Enable switches the main EQ's bands; the side-chain EQs run whatever it says.
  const bool eqOn = sideChain || OnOff(Param(kKvEqEnable));
  for (int b = 0; b < kBandCount; ++b) {
    int typeIndex, widthIndex, heightIndex = -1;
    bool contributes;
    if (sideChain) {
      const int base = kSideChainBase[section_];
      typeIndex = base + kDynScEqType;
      widthIndex = base + kDynScEqWidth;
      contributes = b == 0;
    } else {
      typeIndex = b * kKvParamsPerBand + kBandType;
      widthIndex = b * kKvParamsPerBand + kBandWidth;
      heightIndex = b * kKvParamsPerBand + kBandHeight;
      contributes = static_cast<int>(Param(b * kKvParamsPerBand + kBandEnable)) == kBandOn;
    }
    if (!contributes || !eqOn) continue;
    VnBandSettings settings;
    settings.sampleRate = sampleRate;
    settings.freq = Param(FreqParam(b));
    settings.width = Param(widthIndex);
    settings.heightDb = heightIndex >= 0 ? Param(heightIndex) : 0.0f;
    settings.gain = 1.0f;
    AccumulateBandResponse(EqTypeCode(static_cast<int>(Param(typeIndex))), &settings, &gridSpec_, grid_, total_);
  }
  if (!sideChain) {
    if (OnOff(Param(kKvBwLoEnable)))
      AccumulateBwLowResponse(std::trunc(Param(kKvBwLoFreq)), sampleRate, grid_, total_, n);
    if (OnOff(Param(kKvBwHiEnable)))
      AccumulateBwHighResponse(std::trunc(Param(kKvBwHiFreq)), sampleRate, grid_, total_, n);
  }
  PowerToDb(total_, n);
  return true;
}

void CwEqView::FreeResponse() {
  MemFree(total_);
  total_ = nullptr;
}

// --- Drawing ---

void CwEqView::Draw(CwDrawContext* ctx) {
  DrawBackground(ctx);
  DrawLabels(ctx);
  const bool response = ComputeResponse();
  const int columns = DrawnColumns();
  if (response) DrawResponseFill(ctx, columns);
  if (analyserShown_) DrawAnalyser(ctx);
  if (response) DrawResponseCurve(ctx, columns);
  FreeResponse();
  UpdateHandles();
  DrawHandles(ctx);
}

void CwEqView::DrawLabels(CwDrawContext* ctx) {
  int frame = 0;
  if (showRtaAxis_ && analyserShown_ && !dragging_) {
    if (rtaRange_ == 144.0f) frame = 3;
    if (rtaRange_ == 96.0f) frame = 4;
    if (rtaRange_ == 48.0f) frame = 5;
  } else {
    if (hi_ == 12.0f) frame = 1;
    if (hi_ == 6.0f) frame = 2;
  }
  CwPoint src{0, frame * kLabelFrameHeight};
  ctx->Blit(&labels_, &kLabelRect, &src);
}

// Vertical lines from the curve down to the bottom of the range, drawn off screen and laid
// over the view faded to a quarter. Every line lies inside the plot, so the buffer covers only
// the plot (the rest of the view would stay transparent) and the fade and the blend touch no
// more pixels than that.
void CwEqView::DrawResponseFill(CwDrawContext* ctx, int columns) {
  const CwRect plotRect = PlotRect();
  CreateOffscreen(ctx, &plotRect, &fill_);
  DIBSECTION section{};
  if (!fill_.section || GetObjectA(fill_.section, sizeof section, &section) != static_cast<int>(sizeof section) ||
      !section.dsBm.bmBits)
    return;
  // The lines are written straight into the buffer's pixels: the pixels a one-pixel pen's
  // vertical line sets (its top row in, its end row out), without a clip test per pixel.
  GdiFlush();
  auto* pixels = static_cast<uint32_t*>(section.dsBm.bmBits);
  const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
  const uint32_t colour = static_cast<uint32_t>(GetRValue(kCurveColour)) << 16 |
                          static_cast<uint32_t>(GetGValue(kCurveColour)) << 8 | GetBValue(kCurveColour);
  const int bottom = std::min(DbToY(lo_), height);
  for (int i = 1; i < columns; ++i) {
    const float v = total_[i];
    const int x = i + kMargins.left;
    if (!(v > lo_) || x < 0 || x >= width) continue;
    for (int y = std::max(DbToY(std::min(v, hi_)), 0); y < bottom; ++y) pixels[(height - 1 - y) * width + x] = colour;
  }
  SnapshotOffscreen(&fill_);
  if (!fill_.snapshot) return;
  ctx->FadeBitmap(fill_.snapshot, &plotRect, nullptr, kFillPercent);
  CwPoint origin{0, 0};
  ctx->DrawBitmap(fill_.snapshot, &plotRect, &origin, 100);
}

void CwEqView::DrawAnalyser(CwDrawContext* ctx) {
  CwPenSpec penSpec{kRtaPenColour, 0, 1};
  CwPen pen(&penSpec);
  CwFillSpec fillSpec{kRtaFillColour, 0};
  CwFill fill(&fillSpec);
  ctx->SelectPen(&pen);
  ctx->SelectFill(&fill);
  const int barWidth = PointCount() / kRtaBands;
  const float floorY = RtaDbToY(-rtaRange_);
  // The axis ends at 0 dB, the plot's top: a hotter reading fills its bar to there and no
  // further, over the display's border.
  const float topY = RtaDbToY(0.0f);
  int x = kMargins.left;
  for (int q = 0; q < kRtaBands; ++q) {
    // The outer bars are one pixel narrower, so the row spans the plot.
    const int right = x + barWidth - (q == 0 || q == kRtaBands - 1 ? 1 : 0);
    const float level = RtaDbToY(rtaMeters_[q]->GetValue());
    const float top = level < topY ? topY : level;
    if (floorY > top) {
      CwRect bar{x, CwTruncToPixel(top), right - 1, CwTruncToPixel(floorY) + 1};
      ctx->Rectangle(&bar);
    }
    x = right + 1;
  }
}

void CwEqView::DrawResponseCurve(CwDrawContext* ctx, int columns) {
  CwPenSpec spec{kCurveColour, 0, kCurvePenWidth};
  CwPen pen(&spec);
  ctx->SelectPen(&pen);
  for (int i = 0; i < columns; ++i) curveY_[static_cast<size_t>(i)] = DbToYf(total_[i]);
  const CwRect plotRect = PlotRect();
  ctx->DrawAACurve(kMargins.left, curveY_.data(), columns, &plotRect, 0.0f);
}

CwRect CwEqView::PlotRect() const {
  CwRect local;
  GetLocalRect(&local);
  return CwRect{kMargins.left, kMargins.top, local.right - kMargins.right, local.bottom - kMargins.bottom};
}

void CwEqView::UpdateHandles() {
  CwFrame* frame = FindFrame();
  if (!frame || !frame->GetParamIFace()) return;
  const bool eqSection = section_ == 0;
  const int zeroY = DbToY(0.0f);
  const struct {
    Handle* handle;
    int enable;
    int freq;
  } limits[] = {{&bwHi_, kKvBwHiEnable, kKvBwHiFreq}, {&bwLo_, kKvBwLoEnable, kKvBwLoFreq}};
  for (const auto& limit : limits) {
    limit.handle->shown = eqSection && OnOff(Param(limit.enable));
    if (!limit.handle->shown) continue;
    limit.handle->x = CwTruncToPixel(plot_.NormToX(Normalized(limit.freq)));
    limit.handle->y = zeroY;
  }
  for (int b = 0; b < kBandCount; ++b) {
    Handle& handle = bands_[b];
    // Bypassed bands keep their handle.
    handle.shown = eqSection ? static_cast<int>(Param(b * kKvParamsPerBand + kBandEnable)) != kBandOff : b == 0;
    if (!handle.shown) continue;
    handle.x = CwTruncToPixel(plot_.NormToX(Normalized(FreqParam(b))));
    handle.y = zeroY;
    if (eqSection) {
      // The filters without a height (and types out of range) sit on the 0 dB line.
      const int type = static_cast<int>(Param(b * kKvParamsPerBand + kBandType));
      const bool known = type >= kEqParametric && type <= kEqResonantHighShelf;
      const bool hasHeight = known && (type < kEqLowpass || type > kEqBandpass);
      if (hasHeight) handle.y = DbToY(Param(b * kKvParamsPerBand + kBandHeight));
    }
  }
}

void CwEqView::DrawHandle(CwDrawContext* ctx, const Handle& handle, const CwBitmap& image, int lowerFrame) {
  const int w = image.width, h = image.height;
  CwRect dest{handle.x - w / 2 + 2, handle.y - h / 4 + 1, handle.x + w / 2 + 2, handle.y + h / 4 + 1};
  CwPoint src{0, lowerFrame ? h / 2 : 0};
  ctx->DrawBitmap(&image, &dest, &src, 100);
}

void CwEqView::DrawHandles(CwDrawContext* ctx) {
  if (bwHi_.shown) DrawHandle(ctx, bwHi_, bwHiImage_, 0);
  if (bwLo_.shown) DrawHandle(ctx, bwLo_, bwLoImage_, 0);
  const bool eqSection = section_ == 0;
  if (eqSection && selectedBand_ < 0) return;
  int order[kBandCount];
  for (int b = 0; b < kBandCount; ++b) order[b] = b;
  // The selected band is drawn last, on top; band 9 takes its turn.
  if (eqSection && selectedBand_ < kBandCount) std::swap(order[selectedBand_], order[kBandCount - 1]);
  CwRect local;
  GetLocalRect(&local);
  for (int b : order) {
    const Handle& handle = bands_[b];
    if (!handle.shown || handle.y < kMargins.top || handle.y > local.bottom - kMargins.bottom) continue;
    DrawHandle(ctx, handle, bandImages_[b], eqSection && b == selectedBand_);
  }
}

// --- Mouse ---

namespace {
bool Hits(const CwEqView::Handle& handle, const int pt[2]) {
  return handle.x - kHitRadius <= pt[0] && pt[0] < handle.x + kHitRadius && handle.y - kHitRadius <= pt[1] &&
         pt[1] < handle.y + kHitRadius;
}
}  // namespace

int CwEqView::HitTestHandles(int pt[2]) {
  UpdateHandles();
  const struct {
    const Handle* handle;
    int* grabbed;
  } limits[] = {{&bwHi_, &bwHiGrabbed_}, {&bwLo_, &bwLoGrabbed_}};
  for (const auto& limit : limits) {
    if (!limit.handle->shown || !Hits(*limit.handle, pt)) continue;
    grabX_ = limit.handle->x - pt[0];
    grabY_ = limit.handle->y - pt[1];
    *limit.grabbed = 1;
    Invalidate();
    return 1;
  }
  // The selected band first, so it wins over handles lying under it; band 0 takes its turn.
  int order[kBandCount];
  for (int b = 0; b < kBandCount; ++b) order[b] = b;
  if (section_ == 0 && selectedBand_ >= 0 && selectedBand_ < kBandCount) std::swap(order[0], order[selectedBand_]);
  for (int b : order) {
    if (!bands_[b].shown || !Hits(bands_[b], pt)) continue;
    if (section_ == 0) {
      selectedBand_ = b;
      if (selectBand_) selectBand_(this, b);
    }
    grabbedBand_ = b;
    grabX_ = bands_[b].x - pt[0];
    grabY_ = bands_[b].y - pt[1];
    Invalidate();
    return 1;
  }
  CwFrame* frame = FindFrame();
  if (frame && frame->IsFineAdjust(1)) {
    if (pt[0] < kRangeMenuWidth)
      ShowRangeMenu(pt);
    else if (section_ == 0)
      ShowBandMenu();
  }
  return 0;
}

// The display ranges, with the analyser's settings while it is shown. The chosen index counts
// the separators too.
void CwEqView::ShowRangeMenu(int pt[2]) {
  CwFrame* frame = FindFrame();
  CwPopupMenu menu;
  if (!frame || !menu.Create(0, nullptr)) return;
  auto add = [&menu](const char* text, bool checked) {
    CwMenuItem item;
    item.flags = kCwMenuText | (checked ? kCwMenuChecked : 0);
    item.text = text;
    menu.AddItem(item);
  };
  auto separator = [&menu] {
    CwMenuItem item;
    item.flags = kCwMenuSeparator;
    menu.AddItem(item);
  };
  add("6 dB", lo_ == -6.0f);
  add("12 dB", lo_ == -12.0f);
  add("24 dB", lo_ == -24.0f);
  if (analyserShown_) {
    separator();
    add("48 dB", rtaRange_ == 48.0f);
    add("96 dB", rtaRange_ == 96.0f);
    add("144 dB", rtaRange_ == 144.0f);
    separator();
    add("RTA Pre EQ", pre_ == 1);
    add("RTA Post EQ", pre_ == 0);
    separator();
    add("Show RTA Axis", showRtaAxis_ == 1);
    add("Hide RTA Axis", showRtaAxis_ == 0);
  }
  CwRect screen;
  GetScreenRect(&screen);
  int index = -1;
  menu.Show(screen.left + pt[0], screen.top + pt[1] - kRangeMenuRise, &index, nullptr, frame->GetWindow());
  menu.Destroy();
  const VnProductDesc* desc = gPlugin ? gPlugin->desc : nullptr;
  const char* key = desc && desc->productInfo ? desc->productInfo->settingsKey : nullptr;
  auto store = [key](const char* name, DWORD value) {
    if (key) WriteRegistryDword(key, name, value);
  };
  bool chosen = true;
  switch (index) {
    case 0:
    case 1:
    case 2: {
      const DWORD range = index == 0 ? 6 : index == 1 ? 12 : 24;
      hi_ = static_cast<float>(range);
      lo_ = -hi_;
      store("KVEQRange", range);
      break;
    }
    case 4:
    case 5:
    case 6: {
      const DWORD range = index == 4 ? 48 : index == 5 ? 96 : 144;
      rtaRange_ = static_cast<float>(range);
      store("KVRTARange", range);
      break;
    }
    case 8:
    case 9:
      pre_ = index == 8;
      store("KVRTAPre", static_cast<DWORD>(pre_));
      break;
    case 11:
    case 12:
      showRtaAxis_ = index == 11;
      store("KVRTAShow", static_cast<DWORD>(showRtaAxis_));
      break;
    default:
      chosen = false;
      break;
  }
  if (chosen && frame->GetParamIFace()) {
    VnRtaConfig config{analyserShown_, pre_, section_};
    frame->GetParamIFace()->SendEffectMessage(VnKV2MsgRtaConfig, 0, 0, &config, nullptr, 0.0f);
  }
  Invalidate();
}

// The active bands (On or Bypass), each with its circle, type, frequency, height and width
// texts; the chosen one becomes the selected band.
void CwEqView::ShowBandMenu() {
  static constexpr const char* kCircles[kBandCount] = {"circle1.png", "circle2.png", "circle3.png", "circle4.png",
                                                       "circle5.png", "circle6.png", "circle7.png", "circle8.png",
                                                       "circle9.png", "circle10.png"};
  CwFrame* frame = FindFrame();
  CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
  CwPopupMenu menu;
  if (!params || !menu.Create(kBandCount, kCircles)) return;
  int listed[kBandCount];
  int count = 0;
  for (int b = 0; b < kBandCount; ++b) {
    const int enable = static_cast<int>(Param(b * kKvParamsPerBand + kBandEnable));
    if (enable == kBandOff) continue;
    const int type = std::clamp(static_cast<int>(Param(b * kKvParamsPerBand + kBandType)), 0, kEqTypeCount - 1);
    char typeText[kMenuTextSize], freq[kMenuTextSize], height[kMenuTextSize], width[kMenuTextSize];
    params->GetValueText(b * kKvParamsPerBand + kBandType, typeText, kMenuTextSize);
    params->GetValueText(b * kKvParamsPerBand + kBandFreq, freq, kMenuTextSize);
    params->GetValueText(b * kKvParamsPerBand + kBandHeight, height, kMenuTextSize);
    params->GetValueText(b * kKvParamsPerBand + kBandWidth, width, kMenuTextSize);
    // The type text starts with its glyph and a blank, which a menu cannot show.
    const char* typeName = std::strlen(typeText) >= 2 ? typeText + 2 : "";
    char text[5 * kMenuTextSize + 16];
    std::snprintf(text, sizeof text, "%s  %s  %s  %s  %s", typeName, freq,
                  gKvEqTypeFlags[type] & kKvEqTypeNoHeight ? " " : height,
                  gKvEqTypeFlags[type] & kKvEqTypeNoWidth ? " " : width, enable == kBandBypass ? "Bypassed" : "");
    CwMenuItem item;
    item.text = text;
    item.bitmapIndex = b;
    menu.AddItem(item);
    listed[count++] = b;
  }
  CwRect screen, local;
  GetScreenRect(&screen);
  GetLocalRect(&local);
  int index = -1;
  menu.Show(screen.left + local.right, screen.top, &index, nullptr, frame->GetWindow());
  menu.Destroy();
  if (index >= 0 && index < count) {
    selectedBand_ = listed[index];
    if (selectBand_) selectBand_(this, selectedBand_);
  }
  Invalidate();
}

int CwEqView::OnMouseDown(int pt[2]) {
  CwFrame* frame = FindFrame();
  if (frame && frame->IsDoubleClick() && section_ == 0 && addBand_) {
    if (addBand_(this, XToFreq(pt[0]), YToDb(pt[1]))) UpdateHandles();
  }
  if (!HitTestHandles(pt)) return 1;
  if (section_ == 0 && CwGetModifierKeys() == kCwModCtrl) {
    // The frame deletes its selected band (the one just clicked, for a band handle).
    bwHiGrabbed_ = bwLoGrabbed_ = 0;
    if (parent_) {
      CwEvent event{};
      event.type = CwEventNotify;
      event.code = kCommandNotify;
      event.arg = kDeleteBandCommand;
      event.sender = this;
      parent_->SendUp(&event);
    }
    return 1;
  }
  StartBandDrag(pt);
  return 1;
}

void CwEqView::StartBandDrag(int pt[2]) {
  CwFrame* frame = FindFrame();
  fineX_ = pt[0];
  fineY_ = pt[1];
  fineStartWidth_ = width_ ? width_->GetValue() : 0.0f;
  fine_ = frame ? frame->IsFineAdjust(1) : 0;
  BeginDrag();
  dragging_ = 1;
}

int CwEqView::OnMouseUp(int*) {
  const int had = HasCapture();
  if (had) EndDrag();
  bwHiGrabbed_ = bwLoGrabbed_ = 0;
  // The label strip shows the analyser's axis again.
  if (dragging_) Invalidate();
  dragging_ = 0;
  return had;
}

int CwEqView::OnMouseMove(int pt[2]) {
  if (!HasCapture()) return CwView::OnMouseMove(pt);
  if (bwHiGrabbed_ || bwLoGrabbed_) {
    // Band-limit handles move horizontally only.
    SetLinked(bwHiGrabbed_ ? bwHiKnob_ : bwLoKnob_, CwClamp01(plot_.XToNorm(pt[0] + grabX_)));
    return 1;
  }
  DragBand(pt);
  return 1;
}

void CwEqView::DragBand(int pt[2]) {
  CwFrame* frame = FindFrame();
  const int fine = frame ? frame->IsFineAdjust(1) : 0;
  if (fine && !fine_) {
    fineX_ = pt[0];
    fineY_ = pt[1];
    fineStartWidth_ = width_ ? width_->GetValue() : 0.0f;
  }
  if (!fine && fine_) {
    // Back to a plain drag from where the handle stands, so it does not jump.
    UpdateHandles();
    grabX_ = bands_[grabbedBand_].x - pt[0];
    grabY_ = bands_[grabbedBand_].y - pt[1];
  }
  fine_ = fine;
  if (fine) {
    // Right or up widens.
    SetLinked(width_, CwClamp01(static_cast<float>(pt[0] - fineX_ + (fineY_ - pt[1])) / kFinePixels + fineStartWidth_));
    return;
  }
  SetLinked(freq_, CwClamp01(plot_.XToNorm(pt[0] + grabX_)));
  // The plot's top is +range dB and its bottom -range dB of the Height's -24..+24 dB.
  const float r = hi_ / kHeightSpanDb;
  const float t = CwClamp01(plot_.YToNorm(pt[1] + grabY_));
  SetLinked(height_, 1.0f - (0.5f - 0.5f * r + r * t));
}

// A disabled knob (a height the band type lacks, the side-chain EQ's height) refuses drags.
void CwEqView::SetLinked(CwCtlView* control, float value) {
  if (control && control->IsEnabled()) control->SetValue(value, 1);
}

// --- Notifications ---

void CwEqView::OnNotify(const CwEvent* event) {
  if (!event) return;
  if (event->code == CwNotifyIdle && analyserShown_) {
    CwFrame* frame = FindFrame();
    CwParamIFace* params = frame ? frame->GetParamIFace() : nullptr;
    if (!params) return;
    int valid = 0;
    if (params->SendEffectMessage(VnKV2MsgRtaRead, 0, 0, levels_, &valid, 0.0f) != 0) valid = 0;
    for (int q = 0; q < kRtaBands; ++q) rtaMeters_[q]->SetValue(levels_[q], valid);
    Invalidate();
  }
  if (event->code == CwNotifyRefreshAll) Invalidate();
  if (event->code == CwNotifyParamChanged && IsEqDisplayParam(static_cast<int>(event->arg))) Invalidate();
}

int CwEqView::GetEditParams(int* indices, int* inoutCount) {
  if (!indices || !inoutCount) return 0;
  int count = 0;
  for (CwCtlView* control : {freq_, height_, width_, bwHiKnob_, bwLoKnob_}) {
    if (!control || count >= *inoutCount) continue;
    const int index = control->GetParamIndex(0);
    if (index > 0) indices[count++] = index;
  }
  *inoutCount = count;
  return count > 0;
}
