#include "editor/CwDynView.h"

#include "editor/CwDynPlot.h"

namespace {
// The plot is as tall as the view is wide, plus room under the floor line for the threshold
// handle.
constexpr int kPlotExtraHeight = 9;
}  // namespace

CwDynView::CwDynView(const CwRect* rect) : CwViewContainer(rect) {
  CwRect local;
  GetLocalRect(&local);
  const int w = local.right - local.left;
  const CwRect plotRect{0, 0, w, w + kPlotExtraHeight};
  plot_ = new CwDynPlot(&plotRect);
  AddChild(plot_);
}

CwDynView::~CwDynView() = default;

void CwDynView::SetLinkedControls(CwCtlView* thresh, CwCtlView* ratio, CwCtlView* gain) {
  plot_->SetLinkedControls(thresh, ratio, gain);
}
