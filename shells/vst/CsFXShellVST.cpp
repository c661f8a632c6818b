/*
 * Creates the effect's editor when the effect is built and deletes it first at destruction.
 * Parameter and preset change notices go on to the editor only when one exists.
 */
#include "shells/vst/CsFXShellVST.h"

#include <new>

#include "shells/vst/CsShellVstEdit.h"

CsFXShellVST::CsFXShellVST(audioMasterCallback master, VnFxHostC* host) : VnFXEffectVST(master, host) {
  // Without memory for an editor the effect still runs, without one.
  new (std::nothrow) CsShellVstEdit(this);
}

CsFXShellVST::~CsFXShellVST() {
  delete editor;
  // The base class is cleared too, so it keeps no pointer to the deleted editor.
  setEditor(nullptr);
}

CsShellVstEdit* CsFXShellVST::GetShellEditor() const { return static_cast<CsShellVstEdit*>(editor); }

void CsFXShellVST::NotifyParamChanged(int index) {
  if (CsShellVstEdit* edit = GetShellEditor()) edit->NotifyParamChanged(index);
}

void CsFXShellVST::NotifyPresetChanged() {
  if (CsShellVstEdit* edit = GetShellEditor()) edit->NotifyPresetChanged();
}
