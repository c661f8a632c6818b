// The shell's Pro Tools process: one plug-in instance as our Pro Tools library drives it. It
// owns the instance's effect host adapter (and through it the effect), publishes the host
// controls (control 1 the master bypass, control i + 2 effect parameter i), keeps the controls
// and the effect in step, and keeps the effect's latency for the host. Abstract: every effect
// type makes the subclass CTemplateProcessAS, which adds the audio path.
//
// Threads. The thread that makes the process is the host's user-interface thread; the
// adapter, the preset manager and the editor are used only there. The library runs the
// control hooks on whatever thread a value came from: there they act at once; elsewhere (the
// host's automation thread) the control's value in units goes into a lock-free hand-over
// (CsParamHandover), from which the audio path posts it to the DSP at the start of its next
// block, and Idle applies the control's value through the adapter (preset record, latency)
// and shows it in the editor. The audio path (CTemplateProcessAS::ProcessBlock) otherwise only
// calls the adapter's Process, which the adapter allows from the audio thread; the latency
// crosses as one atomic word.
//
// The editor. The library asks for the editor's size (which builds the editor frame), then
// hands over a host window: the process makes its own child window in it (CTemplateWinUI),
// opens the frame on it with the two editor interfaces and shows it. Mouse-down, key-down,
// drawing and idle calls from the library become events for the frame; a zero window closes
// the editor (the frame is deleted, the window destroyed). All on the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/protools/CEffectProcess.h"
#include "platform/protools/CPluginControl.h"
#include "platform/win32/win32_types.h"
#include "shells/protools/ITemplateProcess.h"
#include "shells/shared/CsParamHandover.h"

class ITemplateWinUI;
class VnFxHostC;
class VnRTASGuiHostIFace;
class VnRTASParamIFace;

class CTemplateProcess : public ITemplateProcess, public virtual CEffectProcess {
 public:
  // The most parameters a product may have: one value-name list each.
  static constexpr int kMaxParams = 1024;
  // The result with which the process refuses the request before set-up.
  static constexpr ComponentResult kRequestRefused = -9163;

  // An idle notification reaches the editor at most this often.
  static constexpr DWORD kIdleIntervalMs = 75;

  // Writes the Pro Tools host kind into gHostKind.
  CTemplateProcess();
  // Closes an editor still attached (its frame and window go), then deletes the adapter (and
  // with it the effect), the two editor interfaces and the value-name lists.
  ~CTemplateProcess() override;

  // --- ITemplateProcess ---
  int PassControlValue(int control, int value) override;
  CwFrame* GetEditorFrame() override { return editorFrame_; }

  // --- Library hooks ---
  ComponentResult RefuseRequest() override;
  // Opens the effect at the library's sample rate and channel counts, then makes the controls:
  // the master bypass, then one per parameter in index order; the latency is read last. When
  // the effect cannot be opened no control is made and the instance is refused.
  ComponentResult SetUpEffect() override;
  // Tells the editor, on the user-interface thread; a value from another thread is shown when
  // Idle takes it.
  void ControlChanged(int control) override;
  // The library's idle, then the controls whose values other threads handed over, applied and
  // shown in the order they came; then, at most every kIdleIntervalMs, the open editor's idle
  // notification, and a paint when the editor has views waiting to be drawn.
  void Idle() override;

  // --- Editor hooks ---
  // Builds the frame when there is none. Its rectangle as top, left, bottom, right; after an
  // image failed to load, "Resource error" and an empty rectangle (the frame stays held).
  ComponentResult GetEditorRect(PtRect16* rect) override;
  // The frame opened without a window, for a library view; null without a frame or after an
  // image failed to load. A frame already held is reused.
  CDialogView* CreateEditor() override;
  // A window: the editor's child window is made in it, the frame opened there and shown. 0:
  // the frame is deleted and the child window destroyed.
  ComponentResult SetEditorWindow(PtWindowRef window) override;
  ComponentResult DrawEditor(int arg) override;
  ComponentResult MouseDown(const PtHostEvent* event) override;
  // *notTaken = 1 when there is no editor, or the view with the keyboard focus (without one,
  // the frame) did not take the key, so the host may use it.
  ComponentResult KeyDown(const PtHostEvent* event, unsigned char* notTaken) override;
  // The host control of the view under the point (parameter index + 2); 0 for none.
  ComponentResult GetControlAtPoint(int point, int* control) override;

  // The adapter; null before set-up and after a failed one. User-interface thread only.
  VnFxHostC* GetHost() const { return host_.get(); }
  // The editor's interfaces; null before set-up and after a failed one.
  VnRTASParamIFace* GetParamIFace() const { return paramIFace_.get(); }
  VnRTASGuiHostIFace* GetGuiHostIFace() const { return guiHostIFace_.get(); }
  // The editor's window object; null while no editor window is attached.
  ITemplateWinUI* GetWindowUI() const { return windowUI_.get(); }
  PtWindowRef GetHostWindow() const { return hostWindow_; }
  // The value names of parameter index's list control; empty for other controls.
  const PtStringList& GetValueNames(int index) const;

 protected:
  bool OnUserInterfaceThread() const { return std::this_thread::get_id() == uiThread_; }
  // True for a parameter whose control is stepped (a list or a switch): its control holds a
  // step index rather than a value in units.
  bool IsSteppedParam(int index) const;
  // The effect's latency, read again after a control was applied or the configuration changed.
  void UpdateLatency();
  // Any thread: what parameter control's library control holds, in the parameter's units (a
  // stepped control's step above the parameter's minimum).
  float ControlUnits(int control) const;
  // The editor learns here that parameter index changed (user-interface thread only); the
  // frame refreshes the control bound to it.
  virtual void NotifyEditor(int index);
  // A new editor frame, from the plug-in object; null when it makes none.
  virtual CwFrame* NewEditorFrame();

  std::unique_ptr<VnFxHostC> host_;
  // Values of parameter controls set on other threads, by parameter index; made at set-up.
  std::unique_ptr<CsParamHandover> handover_;
  // Samples; read by the audio path and the host's latency queries.
  std::atomic<int> latency_{0};

 private:
  // The host control of parameter index; throws std::bad_alloc when memory runs out.
  CPluginControl* MakeControl(int index);

  // The frame, or null, with "Resource error" shown (and the flag cleared) when one of its
  // images failed to load.
  CwFrame* HoldEditorFrame();
  // Deletes the frame (the preset manager forgets it first), then the window.
  void CloseEditor();
  // Dispatches a notification to the frame.
  void NotifyFrame(int code, int arg = 0);

  PtWindowRef hostWindow_ = 0;
  std::unique_ptr<ITemplateWinUI> windowUI_;
  std::array<PtStringList, kMaxParams> valueNames_;
  // Each parameter's minimum at set-up, where its stepped control counts from.
  std::array<float, kMaxParams> paramMins_{};
  CwFrame* editorFrame_ = nullptr;
  std::unique_ptr<VnRTASParamIFace> paramIFace_;
  std::unique_ptr<VnRTASGuiHostIFace> guiHostIFace_;
  DWORD lastIdleMs_ = 0;
  std::thread::id uiThread_;
};
