// The base of every process of our Pro Tools plug-in library: one plug-in instance as the host
// sees it, with its host controls (numbered from 1 in the order they are added), the master
// bypass, the handling of a new control value, touch and release of controls for the host's
// automation, the controls chunk the host saves and restores, and the hooks the library calls.
//
// Threads: controls are added during set-up only, before any other thread sees the process.
// After that a new control value may come from any host thread (automation, control surfaces,
// the editor on the user-interface thread); the hooks ApplyControl and ControlChanged run on
// the thread the value came from. Touch, release and idle come from the user-interface thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/protools/PtTypes.h"

class CPluginControl;

namespace ptsim {
class Access;
class GestureSink;
}  // namespace ptsim

// The id of the library's controls chunk, "Complete Controls State".
inline constexpr OSType kPtControlsChunkId = PtFourCharCode("elck");

class CProcess {
 public:
  CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;
  virtual ~CProcess();

  // --- Controls ---
  // Takes ownership; the control's number is the count of controls after it was added. A null
  // control adds nothing and answers kPtErrOutOfMemory.
  ComponentResult AddControl(CPluginControl* control);
  // The control that the host's bypass button drives.
  void DefineMasterBypassControlIndex(int control);
  int GetMasterBypassControlIndex() const { return bypassControl_; }
  int GetNumControls() const { return static_cast<int>(controls_.size()); }
  // Null outside 1 .. GetNumControls().
  CPluginControl* GetControl(int control) const;
  // 0 for a control the process does not have.
  int GetControlValue(int control) const;
  // The step index of a stepped control; 0 for any other.
  int GetDiscreteValue(int control) const;
  // The value in units of a continuous control; 0 for any other.
  double GetContinuousValue(int control) const;
  // True while the master-bypass control holds a value above 0.
  bool IsBypassed() const;

  // A new value of a control from the plug-in itself (its editor): stored as the control
  // takes it, told to the host as an automation write, then ApplyControl and ControlChanged.
  virtual ComponentResult SetControlValue(int control, int value);
  // The start and end of a user's gesture on a control, told to the host.
  ComponentResult TouchControl(int control);
  ComponentResult ReleaseControl(int control);

  // --- State the host saves: the controls chunk ---
  // Bytes the chunk of this process takes.
  ComponentResult GetChunkSize(OSType chunkId, int* size) const;
  // Writes the chunk into buffer of size bytes.
  ComponentResult GetChunk(OSType chunkId, void* buffer, int size) const;
  // Sets every control the chunk holds a value for (same number and id) and applies each
  // through ApplyControl and ControlChanged; nothing is told back to the host. A damaged chunk
  // changes nothing.
  ComponentResult SetChunk(OSType chunkId, const void* buffer, int size);

  // --- Hooks the library calls ---
  // The host's request before set-up: 0 grants it, an error code refuses it.
  virtual ComponentResult RefuseRequest() { return kPtNoErr; }
  // Once after the process was made and configured, before any channel is connected. Any
  // answer but kPtNoErr refuses the instance.
  virtual ComponentResult SetUpEffect() { return kPtNoErr; }
  // A control has a new value: apply it.
  virtual void ApplyControl(int control) { (void)control; }
  // A control has a new value: show it.
  virtual void ControlChanged(int control) { (void)control; }
  // The host's idle time on its user-interface thread.
  virtual void Idle() {}

 private:
  friend class ptsim::Access;

  // Stores the value, tells the host when asked, then applies and shows it.
  ComponentResult StoreControlValue(int control, int value, bool tellHost);

  std::vector<std::unique_ptr<CPluginControl>> controls_;
  int bypassControl_ = 0;
  // Who hears touches, writes and releases; set by the host, may be null.
  ptsim::GestureSink* gestureSink_ = nullptr;
};
