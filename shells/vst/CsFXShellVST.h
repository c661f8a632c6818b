// The VST effect with its editor: the object a module entry hands the host.
#pragma once

#include "shells/vst/VnFXEffectVST.h"

class CsShellVstEdit;

class CsFXShellVST : public VnFXEffectVST {
 public:
  // Creates the editor, which registers itself as this effect's editor.
  CsFXShellVST(audioMasterCallback audioMaster, VnFxHostC* host);
  // The editor goes first (closing its window, deleting its frame), before the adapter.
  ~CsFXShellVST() override;

  CsShellVstEdit* GetShellEditor() const;

 protected:
  void NotifyParamChanged(int index) override;
  void NotifyPresetChanged() override;
};
