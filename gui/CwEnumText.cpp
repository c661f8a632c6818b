/*
 * Forwards a press on the text to its parent, in the parent's coordinates.
 */
#include "gui/CwEnumText.h"

#include "gui/CwViewContainer.h"

int CwEnumText::OnMouseDown(int pt[2]) {
  if (!parent_) return 0;
  int inParent[2] = {pt[0] + rect_.left, pt[1] + rect_.top};
  return parent_->OnMouseDown(inParent);
}
