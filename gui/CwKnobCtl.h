// A knob control: a film-strip knob (CwKnob) with a value read-out under it, laid out from a
// small table and bound normalised to one plug-in parameter. The knob is linked to the
// control, so dragging it reads and writes the control's value; the read-out shows the
// parameter's value text, "n.a." while the control is disabled, and can take typed values.
//
// User-interface thread only.
#pragma once

#include "gui/CwViewContainer.h"

class CwKnob;
class CwStaticText;
struct CwGlyphWidths;
struct CwKnobDesc;
struct CwLayoutEntry;

// Flags of CwKnobCtlDesc and CwSliderCtlDesc.
enum CwCtlDescFlags {
  kCwCtlTypedValues = 0x1,  // the value text is an editable text that takes typed values
};

// Layout ids of the composite controls' parts.
enum CwCtlLayoutId {
  kCwLayoutStepButton = 1050,
  kCwLayoutValueText = 1051,
  kCwLayoutKnob = 1052,
  kCwLayoutSlider = 1080,
};

struct CwKnobCtlDesc {
  const CwKnobDesc* knobDesc;
  const CwLayoutEntry* layout;  // rects relative to the control
  int layoutCount;
  int knobId;
  int textId;
  int flags;  // CwCtlDescFlags
  const char* fontImage;
  const char* selectionFontImage;
  const CwGlyphWidths* widths;
};

// Knob {0, 0, 44, 36} over the value text {0, 35, 44, 48}.
extern const CwLayoutEntry gCwKnobCtlLayout[2];
// The product's dial, that layout, typed values, the blue display font.
extern const CwKnobCtlDesc gCwKnobCtlDesc;

class CwKnobCtl : public CwViewContainer {
 public:
  // The knob takes the layout entry of the knob id, or else the local rect less 15 pixels at
  // the top and the bottom; the value text ("Value", centred, at most 63 characters) the
  // entry of the text id, or else the bottom 15 pixels. Bound normalised to paramIndex.
  CwKnobCtl(const CwRect* rect, int paramIndex, const CwKnobCtlDesc* desc);

  // As a container.
  void Draw(CwDrawContext* ctx) override;
  // A press on the control around its parts goes to the knob (moved into the knob's
  // coordinates) while enabled. Always 1.
  int OnMouseDown(int pt[2]) override;
  // The read-out, when bound and the frame holds a parameter interface.
  void OnOpen() override;
  // Refused (0) while disabled; otherwise the control's value, the read-out following a
  // change, and 1.
  int SetValue(float value, int notify) override;
  // A change goes to the knob and the read-out.
  void SetEnabled(int enabled) override;
  // Typed entry from the value text.
  void OnChildNotify(const CwEvent* event) override;

  // The parameter's value text (empty when unbound or before the editor opens), or "n.a."
  // while disabled.
  void UpdateValueText();

  CwKnob* GetKnob() const { return knob_; }
  CwStaticText* GetValueText() const { return valueText_; }
  int GetFlags() const { return flags_; }

 protected:
  const CwKnobDesc* knobDesc_ = nullptr;
  int flags_ = 0;
  CwKnob* knob_ = nullptr;          // child
  CwStaticText* valueText_ = nullptr;  // child: a CwEditText with typed values
};
