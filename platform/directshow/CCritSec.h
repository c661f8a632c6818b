// A recursive critical section and its scoped lock. It knows which thread holds it, so code
// that must only run under a lock can check that it does (CritCheckIn).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class CCritSec {
 public:
  CCritSec() = default;
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock() {
    mutex_.lock();
    if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void Unlock() {
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }
  bool HeldByCurrentThread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

 private:
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // only the holder touches it
};

inline bool CritCheckIn(const CCritSec* section) { return section && section->HeldByCurrentThread(); }

class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* section) : section_(section) { section_->Lock(); }
  ~CAutoLock() { section_->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* section_;
};
