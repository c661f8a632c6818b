/*
 * Writes a run's output through a uniquely named temporary file beside the real target, then
 * renames it over that target. Check follows the chain of symbolic links by hand, refuses a
 * folder, a non-regular file, the input itself or a read-only file, and records the permission
 * bits the result should get. CreateTemporary builds the temporary file in a global buffer and
 * installs signal handlers that unlink it; Commit or Discard disarms them and puts the earlier
 * handlers back. Check must come first, because it sets target_ and targetMode_. Every change to
 * the shared globals happens with the three signals blocked.
 */
#include "tools/CliOutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// These are the signals whose default action ends the program; each one gets the cleanup handler
// while a temporary file exists.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// As the kernel's own limit on a chain of symbolic links.
constexpr int kMaxLinks = 40;
// Room left in a file name for ".XXXXXX.part".
constexpr size_t kMaxBaseName = 200;
constexpr const char* kTemporarySuffix = ".part";

// What the signal handler may touch: a fixed buffer and a flag.
char gTemporary[PATH_MAX];
// It is nonzero only between mkstemps and the rename or unlink, so a late signal never unlinks a
// name that was already moved or removed.
volatile sig_atomic_t gArmed = 0;
struct sigaction gPrevious[kSignalCount];
// RestoreHandlers puts back a previous handler only for a signal whose installation succeeded.
bool gInstalled[kSignalCount] = {};

extern "C" void RemoveTemporaryAndStop(int signal) {
  // The handler uses only unlink and a fixed buffer, with no allocation, because it runs inside a
  // signal.
  if (gArmed) unlink(gTemporary);
  gArmed = 0;
  // The handler was installed with SA_RESETHAND: raised again, the signal takes its default
  // action (ending the program) as soon as this handler returns.
  raise(signal);
}

void InstallHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction previous {};
    sigaction(kSignals[i], nullptr, &previous);
    // A signal the caller ignores (a background job's SIGINT, nohup's SIGHUP) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    gInstalled[i] = sigaction(kSignals[i], &action, &gPrevious[i]) == 0;
  }
}

void RestoreHandlers() {
  for (int i = 0; i < kSignalCount; ++i)
    if (gInstalled[i]) sigaction(kSignals[i], &gPrevious[i], nullptr);
  std::memset(gInstalled, 0, sizeof gInstalled);
}

// Keeps the three signals pending while the temporary file and the handler's state change
// together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// The umask can only be read by setting it, so it is set to 0 and restored at once; for example,
// umask 022 gives 0666 & ~022 = 0644.
unsigned NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

CliOutputFile::~CliOutputFile() { Discard(); }

bool CliOutputFile::Check(const std::string& output, const std::string& input, std::string* error) {
  output_ = output;
  std::string path = output;
  struct stat st {};
  for (int links = 0;; ++links) {
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        *error = "cannot write " + Quoted(output) + ": " + std::strerror(errno);
        return false;
      }
      targetExists_ = false;
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      targetExists_ = true;
      break;
    }
    if (links == kMaxLinks) {
      *error = "cannot write " + Quoted(output) + ": too many levels of symbolic links";
      return false;
    }
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) {
      *error = "cannot write " + Quoted(output) + ": " + ec.message();
      return false;
    }
    // A relative link target is resolved against the link's folder: for example, d/out.wav ->
    // ../x.wav becomes d/../x.wav.
    path = link.is_absolute() ? link.string() : (std::filesystem::path(path).parent_path() / link).string();
  }
  target_ = path;

  if (!targetExists_) {
    targetMode_ = NewFileMode();
    return true;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = Quoted(output) + " is a folder; OUTPUT must name a file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = Quoted(output) + " is not a regular file; it was left as it is";
    return false;
  }
  struct stat in {};
  // Device and inode are compared, so a hard link or another path to the input is caught too. The
  // test is skipped when input cannot be stat'ed.
  if (stat(input.c_str(), &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino) {
    *error = Quoted(output) + " is the input file " + Quoted(input) + "; write the result to another file";
    return false;
  }
  // No write permission at all is a file someone protected, also from root.
  if (access(target_.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
    *error = Quoted(output) + " is read-only; it was left as it is";
    return false;
  }
  // This keeps the setuid, setgid and sticky bits as well as the permission bits.
  targetMode_ = st.st_mode & 07777;
  return true;
}

int CliOutputFile::CreateTemporary(std::string* error) {
  Discard();
  const std::filesystem::path target(target_);
  std::string base = target.filename().string().substr(0, kMaxBaseName);
  const std::filesystem::path folder = target.parent_path();
  // For example, target d/out.wav gives the pattern d/out.wav.XXXXXX.part.
  const std::string pattern = (folder.empty() ? "" : folder.string() + "/") + base + ".XXXXXX" + kTemporarySuffix;
  if (pattern.size() >= sizeof gTemporary) {
    *error = "cannot write " + Quoted(output_) + ": " + std::strerror(ENAMETOOLONG);
    return -1;
  }
  // With the signals held, the handler never sees gTemporary half-copied, or armed before the file
  // exists.
  SignalsHeld held;
  std::memcpy(gTemporary, pattern.c_str(), pattern.size() + 1);
  // The suffix length tells mkstemps to replace the six X's before ".part", and it creates the
  // file exclusively.
  const int fd = mkstemps(gTemporary, static_cast<int>(std::strlen(kTemporarySuffix)));
  if (fd < 0) {
    *error = "cannot write " + Quoted(output_) + ": " + std::strerror(errno);
    return -1;
  }
  temporary_ = gTemporary;
  InstallHandlers();
  gArmed = 1;
  // The temporary file gets the output's mode, so after the rename the output keeps its
  // permissions.
  fchmod(fd, static_cast<mode_t>(targetMode_));
  return fd;
}

bool CliOutputFile::Commit(std::string* error) {
  if (temporary_.empty()) {
    *error = "nothing was written to " + Quoted(output_);
    return false;
  }
  {
    SignalsHeld held;
    // The temporary file sits in target_'s folder, so the rename replaces the link's end and
    // leaves the link itself in place.
    if (rename(temporary_.c_str(), target_.c_str()) == 0) {
      gArmed = 0;
      temporary_.clear();
      RestoreHandlers();
      return true;
    }
    *error = "cannot replace " + Quoted(output_) + ": " + std::strerror(errno);
  }
  Discard();
  return false;
}

void CliOutputFile::Discard() {
  // With no temporary file it returns at once, so a destructor call after Commit does nothing.
  if (temporary_.empty()) return;
  SignalsHeld held;
  unlink(temporary_.c_str());
  gArmed = 0;
  temporary_.clear();
  RestoreHandlers();
}
