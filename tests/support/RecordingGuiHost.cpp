/*
 * Records the indices of each edit gesture and logs each call with the loading flag at that
 * moment. A null indices pointer or a count of zero or less records an empty list.
 */
#include "tests/support/RecordingGuiHost.h"

#include <string>

void RecordingGuiHost::BeginEdit(const int* indices, int count) {
  beginIndices.assign(indices, indices + (indices && count > 0 ? count : 0));
  log_->Add("BeginEdit " + std::to_string(count) + " loading " + std::to_string(loading));
}

void RecordingGuiHost::EndEdit(const int* indices, int count) {
  endIndices.assign(indices, indices + (indices && count > 0 ? count : 0));
  log_->Add("EndEdit " + std::to_string(count) + " loading " + std::to_string(loading));
}

void RecordingGuiHost::SetLatencySeconds(float seconds) {
  log_->Add("SetLatencySeconds " + std::to_string(seconds));
}
