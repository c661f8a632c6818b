// A slider control: one or two sliders (CwSlider) with an optional value read-out, laid out
// from a small table and bound normalised to one plug-in parameter. The sliders are linked to
// the control, so dragging either reads and writes the control's value. The control draws
// nothing of its own behind them.
//
// User-interface thread only.
#pragma once

#include "gui/CwKnobCtl.h"

class CwSlider;
struct CwSliderDesc;

struct CwSliderCtlDesc {
  const CwSliderDesc* firstSliderDesc;
  const CwSliderDesc* secondSliderDesc;  // may be null
  const CwLayoutEntry* layout;           // rects relative to the control
  int layoutCount;
  int firstSliderId;
  int secondSliderId;  // 0: no second slider
  int textId;          // 0: no value text
  int flags;           // CwCtlDescFlags
  const char* fontImage;
  const char* selectionFontImage;
  const CwGlyphWidths* widths;
};

// The slider {0, 0, 14, 87}.
extern const CwLayoutEntry gCwSliderCtlLayout[1];
// The product's slider, that layout, no second slider, no value text.
extern const CwSliderCtlDesc gCwSliderCtlDesc;

class CwSliderCtl : public CwViewContainer {
 public:
  // Each part takes the layout entry of its id. A part without an entry: a slider fills the
  // control (less the bottom 15 pixels when there is a value text), the value text takes the
  // bottom 15 pixels. Bound normalised to paramIndex.
  CwSliderCtl(const CwRect* rect, int paramIndex, const CwSliderCtlDesc* desc);

  // Nothing: what lies behind the sliders is the parent's.
  void DrawBackground(CwDrawContext* ctx) override;
  // The read-out, when bound and the frame holds a parameter interface.
  void OnOpen() override;
  // The control's value, the read-out following a change; 1.
  int SetValue(float value, int notify) override;
  // A change goes to both sliders and the read-out.
  void SetEnabled(int enabled) override;
  // Typed entry from the value text.
  void OnChildNotify(const CwEvent* event) override;

  // With a value text: the parameter's value text while enabled and bound, else empty.
  void UpdateValueText();

  CwSlider* GetFirstSlider() const { return firstSlider_; }
  CwSlider* GetSecondSlider() const { return secondSlider_; }
  CwStaticText* GetValueText() const { return valueText_; }

 protected:
  const CwSliderDesc* firstSliderDesc_ = nullptr;
  int flags_ = 0;
  CwSlider* firstSlider_ = nullptr;    // child
  CwSlider* secondSlider_ = nullptr;   // child or null
  CwStaticText* valueText_ = nullptr;  // child or null
};
