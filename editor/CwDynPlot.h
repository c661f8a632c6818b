// The static transfer curve of one dynamics section (Gate, Comp1 or Comp2) in a square plot:
// input level -72..0 dB to the right, output level -72..0 dB upwards. The curve comes from the
// effect itself (it builds the section's gain curve and evaluates it at every pixel column), so
// the display always matches the processing. Three handles set the section's Ratio, Thresh and
// Gain by dragging: the ratio handle (the output at the bottom-left for the gate, at 0 dB input
// for a compressor), the knee handle and the threshold handle on the bottom edge.
//
// User-interface thread only. It reaches the effect only through the frame's CwParamIFace.
#pragma once

#include <vector>

#include "gui/CwBitmap.h"
#include "gui/CwOffscreen.h"
#include "gui/CwPlotArea.h"
#include "gui/CwView.h"

class CwCtlView;

class CwDynPlot : public CwView {
 public:
  enum HandleId { kRatioHandle = 0, kKneeHandle = 1, kThreshHandle = 2, kHandleCount = 3 };
  struct Handle {
    int valid;  // 0 until the handle was first drawn; only valid handles can be grabbed
    int x;      // view coordinates
    int y;
  };

  // Plot area, level array (one level per column of the plot), the four handle images;
  // Comp1 (base 64), no linked controls.
  explicit CwDynPlot(const CwRect* rect);
  // Frees the fill buffer and its snapshot; the images go with their holders.
  ~CwDynPlot() override;

  // The faded fill under the curve, the anti-aliased curve, then the handles in the order
  // ratio, threshold, knee.
  void Draw(CwDrawContext* ctx) override;
  // Grabs the first valid handle within 10 pixels (ratio, knee, threshold) and starts a drag.
  int OnMouseDown(int pt[2]) override;
  int OnMouseUp(int pt[2]) override;
  // While dragging: the grabbed handle sets its parameters (see the .cpp).
  int OnMouseMove(int pt[2]) override;
  // Redraws on refresh-all and on a change of any dynamics section's parameter (50..91).
  void OnNotify(const CwEvent* event) override;
  // Thresh, Ratio and Gain of the linked controls (those set, indices above 0).
  int GetEditParams(int* indices, int* inoutCount) override;

  // tab 0 Gate (base 50), 1 Comp1 (64), 2 Comp2 (78); another value changes nothing.
  void SetSection(int tab);
  int GetSectionBase() const { return base_; }
  // The frame's knobs (not owned). The threshold drags need the Thresh control.
  void SetLinkedControls(CwCtlView* thresh, CwCtlView* ratio, CwCtlView* gain);

  // Level (dB) and pixel mappings of the plot; pixel results truncated toward zero.
  int DbToX(float dB) const;
  int DbToY(float dB) const;
  float XToDb(int x) const;
  float YToDb(int y) const;

  // The level array: input levels -72..0 dB over the columns, turned into the section's output
  // levels through the effect (curve create, apply, free). False, with the levels left as the
  // inputs, when there is no interface or the effect made no curve.
  bool ComputeCurve();
  const std::vector<float>& GetLevels() const { return levels_; }
  // Where the handles stand for the current parameter values (validity is left as it is).
  void UpdateHandles();
  const Handle& GetHandle(int id) const { return handles_[id]; }
  const CwPlotArea& GetPlotArea() const { return plot_; }
  int GetGrabbedHandle() const { return grabbed_; }

 private:
  bool IsGate() const;
  float Param(int offset) const;
  // Sets base + offset in units and tells the other views at once (the knobs follow).
  void SetParam(int offset, float value);
  void SetThreshFromX(int x);
  void DragRatio(int x, int y);
  void DragKnee(int pt[2], int x, int y);
  void DragKneeFine(int x, int y);
  void DrawFill(CwDrawContext* ctx);
  void DrawCurve(CwDrawContext* ctx);
  void DrawHandles(CwDrawContext* ctx);

  int grabX_ = 0;  // handle position minus mouse position at the grab
  int grabY_ = 0;
  CwOffscreen fill_;  // the fill buffer; its snapshot is the faded fill of the last drawing
  std::vector<float> levels_;
  bool curveValid_ = false;
  CwPlotMargins margins_;
  CwPlotArea plot_;
  Handle handles_[kHandleCount] = {};
  // 0 gate ratio and knee, 1 gate threshold, 2 compressor ratio and knee, 3 compressor threshold.
  CwBitmap images_[4];
  int grabbed_ = 0;
  CwCtlView* thresh_ = nullptr;
  CwCtlView* ratio_ = nullptr;
  CwCtlView* gain_ = nullptr;
  int base_;
  int fineKnee_ = 0;  // the last knee move was a fine one
};
