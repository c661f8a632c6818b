// The file a command-line run writes. The result goes to a temporary file with a unique name
// beside the real output and replaces it only when the whole run succeeded, so a failed or
// stopped run leaves OUTPUT as it was. Before anything is written the output is checked: it
// must not be the input (under any name or link), an existing one must be a regular file the
// user may write, and a symbolic link is followed, so its target is written and the link stays.
//
// While the temporary file exists, SIGINT, SIGTERM and SIGHUP remove it before the program
// ends by that signal. Only one CliOutputFile may hold a temporary file at a time; the
// handlers that were there before are put back when it is committed or discarded.
#pragma once

#include <string>

class CliOutputFile {
 public:
  CliOutputFile() = default;
  // Discards the temporary file when it was neither committed nor discarded.
  ~CliOutputFile();
  CliOutputFile(const CliOutputFile&) = delete;
  CliOutputFile& operator=(const CliOutputFile&) = delete;

  // Checks output (as the user named it) against input. false, with *error ready to print,
  // when it must not be written.
  bool Check(const std::string& output, const std::string& input, std::string* error);
  // Creates the temporary file; its descriptor, open for writing and owned by the caller, or
  // -1 with *error set. The file gets the permissions the output has (or would get).
  int CreateTemporary(std::string* error);
  // Moves the finished temporary file over the output; false with *error set (the temporary
  // file is then removed).
  bool Commit(std::string* error);
  // Removes the temporary file, if any.
  void Discard();

  // The file really written: the output, or the end of its chain of links.
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  std::string output_;
  std::string target_;
  std::string temporary_;
  bool targetExists_ = false;
  unsigned targetMode_ = 0;
};
