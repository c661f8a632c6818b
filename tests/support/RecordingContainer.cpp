/*
 * Logs each child notification with the sender's test-given name, looked up in names_. The
 * onNotify hook runs first, even when no log is set.
 */
#include "tests/support/RecordingContainer.h"

#include "gui/CwEvent.h"

void RecordingContainer::OnChildNotify(const CwEvent* event) {
  if (event && onNotify) onNotify(event);
  if (!log_ || !event) return;
  std::string from = event->sender ? "?" : "none";
  // The loop keeps the last match, so naming the same view twice uses the later name.
  for (const auto& [view, name] : names_)
    if (view == event->sender) from = name;
  log_->Add("Notify " + std::to_string(event->code) + " arg " + std::to_string(static_cast<long long>(event->arg)) +
            " from " + from);
}

void RecordingContainer::Name(const void* view, const std::string& name) { names_.emplace_back(view, name); }
