#include "shells/shared/CsParamHandover.h"

#include <bit>

namespace {

constexpr uint64_t kQueueMask = CsParamHandover::kQueueCapacity - 1;
static_assert((CsParamHandover::kQueueCapacity & kQueueMask) == 0, "the queue capacity is a power of two");

uint64_t Pack(uint32_t sequence, float value) {
  return static_cast<uint64_t>(sequence) << 32 | std::bit_cast<uint32_t>(value);
}
uint32_t SequenceOf(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
float ValueOf(uint64_t slot) { return std::bit_cast<float>(static_cast<uint32_t>(slot)); }

}  // namespace

CsParamHandover::CsParamHandover(int paramCount)
    : paramCount_(paramCount > 0 ? paramCount : 0),
      slots_(new std::atomic<uint64_t>[static_cast<size_t>(paramCount_ > 0 ? paramCount_ : 1)]),
      applied_(new std::atomic<uint32_t>[static_cast<size_t>(paramCount_ > 0 ? paramCount_ : 1)]),
      audioSeen_(new uint32_t[static_cast<size_t>(paramCount_ > 0 ? paramCount_ : 1)]),
      sentBeforeDrain_(new uint32_t[static_cast<size_t>(paramCount_ > 0 ? paramCount_ : 1)]),
      appliedBeforeDrain_(new uint32_t[static_cast<size_t>(paramCount_ > 0 ? paramCount_ : 1)]),
      cells_(new Cell[kQueueCapacity]) {
  for (int i = 0; i < paramCount_; ++i) {
    slots_[i].store(0, std::memory_order_relaxed);
    applied_[i].store(0, std::memory_order_relaxed);
    audioSeen_[i] = 0;
    sentBeforeDrain_[i] = 0;
    appliedBeforeDrain_[i] = 0;
  }
  for (uint64_t i = 0; i < static_cast<uint64_t>(kQueueCapacity); ++i) cells_[i].turn.store(i, std::memory_order_relaxed);
}

uint32_t CsParamHandover::Store(int index, float value) {
  uint32_t sequence = nextSequence_.fetch_add(1, std::memory_order_relaxed);
  // 0 means "never sent"; after a wrap the next number is taken instead.
  if (sequence == 0) sequence = nextSequence_.fetch_add(1, std::memory_order_relaxed);
  if (storeSeam_) storeSeam_(storeSeamContext_);
  slots_[index].store(Pack(sequence, value), std::memory_order_release);
  sendCount_.fetch_add(1, std::memory_order_release);
  return sequence;
}

void CsParamHandover::Send(int index, float value) {
  if (index < 0 || index >= paramCount_) return;
  const uint32_t sequence = Store(index, value);
  // A full queue loses only the order: the slot still holds the value for the next drain.
  Push(Item{index, value, sequence});
}

uint32_t CsParamHandover::SendApplied(int index, float value) {
  if (index < 0 || index >= paramCount_) return 0;
  return Store(index, value);
}

void CsParamHandover::MarkApplied(int index, uint32_t sequence) {
  if (index < 0 || index >= paramCount_) return;
  applied_[index].store(sequence, std::memory_order_release);
}

void CsParamHandover::TakeNew(TakeFunction fn, void* context) {
  const uint32_t count = sendCount_.load(std::memory_order_acquire);
  if (count == audioSendCount_) return;
  audioSendCount_ = count;
  for (int i = 0; i < paramCount_; ++i) {
    const uint64_t slot = slots_[i].load(std::memory_order_acquire);
    const uint32_t sequence = SequenceOf(slot);
    if (sequence == audioSeen_[i]) continue;
    audioSeen_[i] = sequence;
    fn(context, i, ValueOf(slot));
  }
}

void CsParamHandover::ApplyIfUnapplied(int index, TakeFunction fn, void* context, int* applied) {
  const uint32_t sent = sentBeforeDrain_[index];
  const uint32_t done = appliedBeforeDrain_[index];
  // Nothing sent, or that very value applied already; or applied since the drain began (by
  // the drain itself, or by the user-interface thread's own set inside it): a newer value.
  if (sent == 0 || sent == done || applied_[index].load(std::memory_order_relaxed) != done) return;
  const uint64_t slot = slots_[index].load(std::memory_order_acquire);
  fn(context, index, ValueOf(slot));
  // fn may have set the parameter anew itself and marked that: the newer mark stays.
  if (applied_[index].load(std::memory_order_relaxed) == done)
    applied_[index].store(SequenceOf(slot), std::memory_order_release);
  ++*applied;
}

int CsParamHandover::Drain(TakeFunction fn, void* context) {
  // What was sent before the drain began decides what it applies, so a thread that keeps
  // sending never keeps the user-interface thread here. Each parameter is applied at most once
  // for that, with its latest value: under a flood every value is replaced before its turn
  // comes, and waiting for one that is not would apply nothing while the flood lasts.
  for (int i = 0; i < paramCount_; ++i) {
    sentBeforeDrain_[i] = SequenceOf(slots_[i].load(std::memory_order_acquire));
    appliedBeforeDrain_[i] = applied_[i].load(std::memory_order_relaxed);
  }
  const uint64_t queuedEnd = enqueuePos_.load(std::memory_order_acquire);
  int applied = 0;
  Item item;
  while (dequeuePos_ < queuedEnd && Pop(&item)) {
    // A parameter takes its turn at its last set before the drain began.
    if (item.sequence != sentBeforeDrain_[item.index]) continue;
    ApplyIfUnapplied(item.index, fn, context, &applied);
  }
  // The values the queue had no room for.
  for (int i = 0; i < paramCount_; ++i) ApplyIfUnapplied(i, fn, context, &applied);
  return applied;
}

bool CsParamHandover::Unapplied(int index, float* value) const {
  if (index < 0 || index >= paramCount_) return false;
  const uint64_t slot = slots_[index].load(std::memory_order_acquire);
  const uint32_t sequence = SequenceOf(slot);
  if (sequence == 0 || sequence == applied_[index].load(std::memory_order_acquire)) return false;
  if (value) *value = ValueOf(slot);
  return true;
}

// A bounded queue for many producers and one consumer: each cell's turn tells whose go it is,
// so a producer writes its item only after claiming the cell and the consumer reads it only
// after the producer has published it.
bool CsParamHandover::Push(const Item& item) {
  uint64_t pos = enqueuePos_.load(std::memory_order_relaxed);
  for (;;) {
    Cell& cell = cells_[pos & kQueueMask];
    const uint64_t turn = cell.turn.load(std::memory_order_acquire);
    const int64_t diff = static_cast<int64_t>(turn) - static_cast<int64_t>(pos);
    if (diff == 0) {
      if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        cell.item = item;
        cell.turn.store(pos + 1, std::memory_order_release);
        return true;
      }
    } else if (diff < 0) {
      return false;  // full
    } else {
      pos = enqueuePos_.load(std::memory_order_relaxed);
    }
  }
}

bool CsParamHandover::Pop(Item* item) {
  Cell& cell = cells_[dequeuePos_ & kQueueMask];
  const uint64_t turn = cell.turn.load(std::memory_order_acquire);
  if (turn != dequeuePos_ + 1) return false;  // empty, or the producer is still writing
  *item = cell.item;
  cell.turn.store(dequeuePos_ + kQueueCapacity, std::memory_order_release);
  ++dequeuePos_;
  return true;
}
