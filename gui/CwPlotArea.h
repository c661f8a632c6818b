// The mapping between pixels and 0..1 units inside a plot's margins.
#pragma once

#include "gui/CwRect.h"

struct CwPlotMargins {
  int reserved;
  int left;
  int top;
  int right;
  int bottom;
};

struct CwPlotArea {
  void Init(const CwPlotMargins* margins, const CwRect* rect);
  // 0 at the inner left (top) edge, 1 at the inner right (bottom) edge. An area without inner
  // width (height) maps everything to 0.
  float XToNorm(int x) const;
  float YToNorm(int y) const;
  float NormToX(float v) const;
  float NormToY(float v) const;

  const CwPlotMargins* margins = nullptr;
  CwRect rect{0, 0, 0, 0};
  int innerWidth = 0;
  int innerHeight = 0;
};
