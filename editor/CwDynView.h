// The editor's home of the dynamics transfer-curve plot: a container holding one CwDynPlot,
// placed at its top-left corner and as tall as it is wide plus 9 pixels (144 x 153 in the
// editor). The frame links its knobs to the plot through it. User-interface thread only.
#pragma once

#include "gui/CwViewContainer.h"

class CwDynPlot;

class CwDynView : public CwViewContainer {
 public:
  // Creates the plot as the only child.
  explicit CwDynView(const CwRect* rect);
  ~CwDynView() override;

  // Forwards to the plot.
  void SetLinkedControls(CwCtlView* thresh, CwCtlView* ratio, CwCtlView* gain);
  CwDynPlot* GetPlot() const { return plot_; }

 private:
  CwDynPlot* plot_;  // owned as the child
};
