// Carries the host's parameter values from whatever thread sets them (the audio thread, a
// host's automation thread or the user-interface thread) to the two places that take them:
// the audio thread, which posts each new value to the DSP at the start of its next block, and
// the user-interface thread, which applies them through the effect host adapter (preset
// record, dependent ranges, programs, editor) in the order they were sent.
//
// Every parameter has one slot holding its latest value with a sequence number; a bounded
// queue keeps the order of the sets for the user-interface side. Values the queue had no room
// for are still in their slots, and the next drain applies them after the queued ones. Only
// the latest value of a parameter is ever applied, so a value is never set back to an older
// one. A value counts as applied only while the slot still holds the sequence number it was
// applied at: equality alone, so neither the numbers' wrap after 2^32 sends nor two threads
// storing their sets out of the order they numbered them can hide a value from a drain.
// Lock-free; allocates only at construction.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class CsParamHandover {
 public:
  // Sets that fit between two drains before the queue falls back to the slots.
  static constexpr int kQueueCapacity = 1024;

  explicit CsParamHandover(int paramCount);
  CsParamHandover(const CsParamHandover&) = delete;
  CsParamHandover& operator=(const CsParamHandover&) = delete;

  int ParamCount() const { return paramCount_; }

  // Any thread, index in range: the latest value of index is now `value`, queued for the
  // user-interface thread.
  void Send(int index, float value);
  // User-interface thread: as Send, for a value that thread applies itself right away; call
  // MarkApplied with the answer once it has.
  uint32_t SendApplied(int index, float value);
  void MarkApplied(int index, uint32_t sequence);

  // Audio thread: fn(context, index, value) for each parameter whose latest value it has not
  // taken yet. Bounded by the parameter count; nothing is allocated.
  using TakeFunction = void (*)(void* context, int index, float value);
  void TakeNew(TakeFunction fn, void* context);

  // User-interface thread: fn for each parameter sent a value before the call that it has not
  // applied yet, with the parameter's latest value: in the order of their last sets when those
  // are queued, then those the queue lost. Parameters first sent meanwhile wait for the next
  // drain. Bounded by the queue's capacity plus the parameter count, however fast other
  // threads send. Returns how many it applied.
  int Drain(TakeFunction fn, void* context);

  // Any thread: true, with the latest value, while a value sent for index is not applied yet.
  bool Unapplied(int index, float* value) const;

  // Tests: the number the next send takes, to reach the wrap without 2^32 sends; and a call
  // made between a send's taking its number and storing its value, where a test can place
  // another thread's whole set.
  void SetNextSequence(uint32_t sequence) { nextSequence_.store(sequence, std::memory_order_relaxed); }
  using StoreSeam = void (*)(void* context);
  void SetStoreSeam(StoreSeam seam, void* context) {
    storeSeam_ = seam;
    storeSeamContext_ = context;
  }

 private:
  struct Item {
    int index;
    float value;
    uint32_t sequence;
  };
  struct Cell {
    std::atomic<uint64_t> turn;
    Item item;
  };

  uint32_t Store(int index, float value);
  bool Push(const Item& item);
  bool Pop(Item* item);
  // fn with index's latest value, when the drain found it unapplied and nothing applied it
  // since the drain began.
  void ApplyIfUnapplied(int index, TakeFunction fn, void* context, int* applied);

  int paramCount_;
  // Per parameter: sequence in the high 32 bits (0 = never sent), value bits in the low 32.
  std::unique_ptr<std::atomic<uint64_t>[]> slots_;
  std::unique_ptr<std::atomic<uint32_t>[]> applied_;  // written by the user-interface thread
  std::unique_ptr<uint32_t[]> audioSeen_;             // audio thread only
  std::unique_ptr<uint32_t[]> sentBeforeDrain_;       // user-interface thread only
  std::unique_ptr<uint32_t[]> appliedBeforeDrain_;    // user-interface thread only
  std::atomic<uint32_t> nextSequence_{1};
  std::atomic<uint32_t> sendCount_{0};
  uint32_t audioSendCount_ = 0;

  std::unique_ptr<Cell[]> cells_;
  std::atomic<uint64_t> enqueuePos_{0};
  uint64_t dequeuePos_ = 0;  // user-interface thread only

  StoreSeam storeSeam_ = nullptr;
  void* storeSeamContext_ = nullptr;
};
