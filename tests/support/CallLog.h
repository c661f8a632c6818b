// An ordered record of the calls that fakes of the editor's host interfaces receive, shared
// by the fakes of one test so that the order across interfaces can be checked.
#pragma once

#include <string>
#include <vector>

struct CallLog {
  std::vector<std::string> calls;

  void Add(std::string call) { calls.push_back(std::move(call)); }
  void Clear() { calls.clear(); }
  // How many calls start with prefix.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& call : calls)
      if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }
};
