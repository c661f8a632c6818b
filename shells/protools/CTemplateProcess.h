// The shell's Pro Tools process: one plug-in instance as our Pro Tools library drives it. It
// owns the instance's effect host adapter (and through it the effect), publishes the host
// controls (control 1 the master bypass, control i + 2 effect parameter i), keeps the controls
// and the effect in step, and keeps the effect's latency for the host. Abstract: every effect
// type makes the subclass CTemplateProcessAS, which adds the audio path.
//
// Threads. The thread that makes the process is the host's user-interface thread; the
// adapter, the preset manager and the editor are used only there. The library runs the
// control hooks on whatever thread a value came from: there they act at once, elsewhere (the
// host's automation thread) they leave a mark that Idle takes on the user-interface thread
// (RtasControlHandOver). The audio path (CTemplateProcessAS::ProcessBlock) only calls the
// adapter's Process, which the adapter allows from the audio thread; the latency crosses as
// one atomic word.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/protools/CEffectProcess.h"
#include "platform/protools/CPluginControl.h"
#include "shells/protools/ITemplateProcess.h"
#include "shells/protools/RtasControlHandOver.h"

class VnFxHostC;

class CTemplateProcess : public ITemplateProcess, public virtual CEffectProcess {
 public:
  // The most parameters a product may have: one value-name list each.
  static constexpr int kMaxParams = 1024;
  // The result with which the process refuses the request before set-up.
  static constexpr ComponentResult kRequestRefused = -9163;

  // Writes the Pro Tools host kind into gHostKind.
  CTemplateProcess();
  // Deletes the adapter (and with it the effect) and the value-name lists.
  ~CTemplateProcess() override;

  // --- ITemplateProcess ---
  int PassControlValue(int control, int value) override;
  CwKvGuiFrame* GetEditorFrame() override { return editorFrame_; }

  // --- Library hooks ---
  ComponentResult RefuseRequest() override;
  // Opens the effect at the library's sample rate and channel counts, then makes the controls:
  // the master bypass, then one per parameter in index order; the latency is read last. When
  // the effect cannot be opened no control is made and the instance is refused.
  ComponentResult SetUpEffect() override;
  // Tells the editor, on the user-interface thread.
  void ControlChanged(int control) override;
  // The library's idle, then the control hooks handed over from other threads.
  void Idle() override;

  // The adapter; null before set-up and after a failed one. User-interface thread only.
  VnFxHostC* GetHost() const { return host_.get(); }
  // The value names of parameter index's list control; empty for other controls.
  const PtStringList& GetValueNames(int index) const;

 protected:
  bool OnUserInterfaceThread() const { return std::this_thread::get_id() == uiThread_; }
  // True for a parameter whose control is stepped (a list or a switch): its control holds a
  // step index rather than a value in units.
  bool IsSteppedParam(int index) const;
  // The effect's latency, read again after a control was applied or the configuration changed.
  void UpdateLatency();
  // The editor learns here that parameter index changed (user-interface thread only); the
  // frame refreshes the control bound to it.
  virtual void NotifyEditor(int index);

  std::unique_ptr<VnFxHostC> host_;
  RtasControlHandOver handOver_;
  // Samples; read by the audio path and the host's latency queries.
  std::atomic<int> latency_{0};

 private:
  // The host control of parameter index; throws std::bad_alloc when memory runs out.
  CPluginControl* MakeControl(int index);

  std::array<PtStringList, kMaxParams> valueNames_;
  CwKvGuiFrame* editorFrame_ = nullptr;
  std::thread::id uiThread_;
};
