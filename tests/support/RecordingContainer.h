// A container for tests that records every notification its descendants send up, into the
// CallLog the test's host interfaces write to, so one log shows the order across both.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/CwViewContainer.h"
#include "tests/support/CallLog.h"

class RecordingContainer : public CwViewContainer {
 public:
  explicit RecordingContainer(const CwRect* rect) : CwViewContainer(rect) {}

  // "Notify <code> arg <arg> from <name>", the sender as named with Name.
  void OnChildNotify(const CwEvent* event) override;

  void SetLog(CallLog* log) { log_ = log; }
  // How the log names a sender: the name given here, else "?" (null: "none").
  void Name(const void* view, const std::string& name);

  // Also called with each notification, when set (to look at the tree at that moment).
  std::function<void(const CwEvent*)> onNotify;

 private:
  CallLog* log_ = nullptr;
  std::vector<std::pair<const void*, std::string>> names_;
};
