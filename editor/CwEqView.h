// The editor's large display: the magnitude response of the ten EQ bands and the two
// band-limit filters over 20 Hz..20 kHz (a faded fill under an anti-aliased curve), the
// real-time analyser's 31 bars, the axis label strip, and one draggable handle per active band
// and per enabled band-limit filter. While the frame shows a side-chain EQ tab it shows that
// one-band EQ instead.
//
// The view never sets parameters itself: a drag moves the frame's linked knobs (Freq, Height,
// Width, BW Hi, BW Lo) through CwCtlView::SetValue with notification, so the knobs push the
// values and broadcast the change. It reads parameters through the frame's CwParamIFace and
// evaluates the very filter designs the effect runs.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "effect/dsp/VnEqResponse.h"
#include "gui/CwBitmap.h"
#include "gui/CwOffscreen.h"
#include "gui/CwPlotArea.h"
#include "gui/CwView.h"

class CwCtlView;
class CwValidMeterVal;

// The frame's entry that switches a free band on at freq (Hz) with heightDb; 1 when a band was
// added. The view is the EQ view itself.
typedef int (*CwEqAddBandCallback)(CwView* view, float freq, float heightDb);
// The frame's band selection (band 0..9), run when a click on a handle selects a band.
typedef void (*CwEqSelectBandCallback)(CwView* view, int band);

// Whether a change of parameter index changes what the EQ view shows: the bands, the
// side-chain EQs, EQ Enable, the band-limit filters and the strip's Enable.
int IsEqDisplayParam(int index);

class CwEqView : public CwView {
 public:
  static constexpr int kBandCount = 10;
  static constexpr int kRtaBands = 31;
  // What the label strip and the menus offer; the registry may hold only these.
  static constexpr float kDefaultRangeDb = 24.0f;
  static constexpr float kDefaultRtaRangeDb = 144.0f;

  // A handle: shown, and where (view coordinates). A hidden handle keeps its last place.
  struct Handle {
    int shown;
    int x;
    int y;
  };

  // Loads the images, creates the plot area (23, 19, 13, 11 margins: 274 x 175 in the
  // 310 x 205 view), reads the display settings from the registry and creates the analyser's
  // 31 level holders. Band 0 selected, EQ section, no response grid yet.
  explicit CwEqView(const CwRect* rect);
  ~CwEqView() override;

  // Label strip, response fill, analyser bars, response curve, handles.
  void Draw(CwDrawContext* ctx) override;
  // Double click adds a band; a click on a handle grabs it (Ctrl-click in the EQ section asks
  // the frame to delete the selected band instead); the fine modifier opens the range menu at
  // the left edge and the band menu elsewhere.
  int OnMouseDown(int pt[2]) override;
  int OnMouseUp(int pt[2]) override;
  // While dragging: a band-limit handle sets its frequency; a band handle sets frequency and
  // height, or with the fine modifier the width.
  int OnMouseMove(int pt[2]) override;
  // Builds the response grid for the effect's sample rate.
  void OnOpen() override;
  // Idle (analyser shown): reads the analyser and redraws. Refresh-all and changes of the
  // displayed parameters redraw.
  void OnNotify(const CwEvent* event) override;
  // The linked knobs' indices above 0: Freq, Height, Width, BW Hi, BW Lo.
  int GetEditParams(int* indices, int* inoutCount) override;

  // Set once by the frame.
  void SetAddBandCallback(CwEqAddBandCallback callback) { addBand_ = callback; }
  void SetSelectBandCallback(CwEqSelectBandCallback callback) { selectBand_ = callback; }
  void SetLinkedControls(CwCtlView* freq, CwCtlView* height, CwCtlView* width, CwCtlView* bwHi, CwCtlView* bwLo);

  // A new response grid for this rate (the old one is freed).
  void SetSampleRate(float sampleRate);
  float GetGridSampleRate() const { return gridSpec_.sampleRate; }

  // Written by the frame.
  void SetSelectedBand(int band) { selectedBand_ = band; }
  int GetSelectedBand() const { return selectedBand_; }
  // 0 EQ, 1..3 the Gate's, Comp1's or Comp2's side-chain EQ.
  void SetSection(int section) { section_ = section; }
  int GetSection() const { return section_; }
  void SetAnalyserShown(int shown) { analyserShown_ = shown ? 1 : 0; }
  int IsAnalyserShown() const { return analyserShown_; }

  // Display settings (registry "KVEQRange", "KVRTARange", "KVRTAPre", "KVRTAShow").
  float GetRangeDb() const { return hi_; }
  float GetRtaRangeDb() const { return rtaRange_; }
  int GetPre() const { return pre_; }
  int IsRtaAxisShown() const { return showRtaAxis_; }

  // Mappings (x, y in view coordinates; pixel results truncated toward zero).
  int PointCount() const { return plot_.innerWidth; }
  float XToFreq(int x) const;
  int FreqToX(float freq) const;
  float YToDb(int y) const;
  int DbToY(float dB) const;
  float DbToYf(float dB) const;
  float RtaDbToY(float dB) const;
  const CwPlotArea& GetPlotArea() const { return plot_; }

  // The columns the response is drawn over: up to half the sample rate.
  int DrawnColumns() const;
  // The whole response in dB at the grid points (PointCount values), or false when there is
  // nothing to compute it from; FreeResponse releases it.
  bool ComputeResponse();
  const float* GetResponse() const { return total_; }
  void FreeResponse();

  // Handle positions from the current parameters.
  void UpdateHandles();
  const Handle& GetBandHandle(int band) const { return bands_[band]; }
  const Handle& GetBwHiHandle() const { return bwHi_; }
  const Handle& GetBwLoHandle() const { return bwLo_; }
  // The analyser level shown by bar q (dB).
  float GetRtaLevel(int q) const;


 private:
  int FreqParam(int band) const;
  float Param(int index) const;
  float Normalized(int index) const;
  // A press on a handle: 1 and the handle is grabbed (and its band selected); 0 otherwise,
  // after any menu the press opened.
  int HitTestHandles(int pt[2]);
  void ShowRangeMenu(int pt[2]);
  void ShowBandMenu();
  void StartBandDrag(int pt[2]);
  void DragBand(int pt[2]);
  void SetLinked(CwCtlView* control, float value);
  // The local rect inset by the plot's margins.
  CwRect PlotRect() const;
  void DrawLabels(CwDrawContext* ctx);
  void DrawResponseFill(CwDrawContext* ctx, int columns);
  void DrawAnalyser(CwDrawContext* ctx);
  void DrawResponseCurve(CwDrawContext* ctx, int columns);
  void DrawHandle(CwDrawContext* ctx, const Handle& handle, const CwBitmap& image, int lowerFrame);
  void DrawHandles(CwDrawContext* ctx);
  void ReadRegistrySettings();

  CwBitmap bandImages_[kBandCount];
  CwBitmap bwHiImage_;
  CwBitmap bwLoImage_;
  CwBitmap labels_;
  int selectedBand_ = 0;
  VnResponseGridSpec gridSpec_;
  VnComplex* grid_ = nullptr;
  float* total_ = nullptr;  // the response of one drawing
  std::vector<float> curveY_;  // the curve's y at each grid point
  Handle bands_[kBandCount] = {};
  Handle bwHi_ = {};
  Handle bwLo_ = {};
  int bwHiGrabbed_ = 0;
  int bwLoGrabbed_ = 0;
  CwPlotMargins margins_;
  CwPlotArea plot_;
  CwCtlView* freq_ = nullptr;
  CwCtlView* height_ = nullptr;
  CwCtlView* width_ = nullptr;
  CwCtlView* bwHiKnob_ = nullptr;
  CwCtlView* bwLoKnob_ = nullptr;
  CwEqAddBandCallback addBand_ = nullptr;
  CwEqSelectBandCallback selectBand_ = nullptr;
  CwOffscreen fill_;  // the fill buffer; its snapshot is the faded fill of the last drawing
  int section_ = 0;
  float lo_;
  float hi_;
  float levels_[kRtaBands];
  CwValidMeterVal* rtaMeters_[kRtaBands] = {};
  int analyserShown_ = 0;
  float rtaRange_;
  int pre_ = 1;
  int showRtaAxis_ = 1;
  int dragging_ = 0;
  int grabX_ = 0;  // handle position minus mouse position
  int grabY_ = 0;
  int grabbedBand_ = 0;  // the band whose handle is dragged
  int fineX_ = 0;        // where the fine drag started
  int fineY_ = 0;
  float fineStartWidth_ = 0.0f;
  int fine_ = 0;
};
