/*
 * Serves the task allocator. CoTaskMemAlloc, CoTaskMemRealloc, CoTaskMemFree and the single
 * IMalloc that CoGetMalloc hands out all go through AllocateBlock, ReallocateBlock and FreeBlock.
 * Each allocating request, and CoGetMalloc itself, first passes Admit, which consults the failure
 * plan that the host functions set under gPlanMutex. gOutstanding counts live blocks without that
 * lock.
 */
#include "platform/com/task_memory.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/com/task_memory_host.h"

namespace {

#define MEMCTX_TASK 1

// Each block carries its size in front, so GetSize and the outstanding count work.
struct alignas(std::max_align_t) BlockHeader {
  // The size as requested, 0 included; the header's alignment keeps header + 1 aligned for any
  // type.
  size_t size;
};

std::mutex gPlanMutex;
bool gFailing = false;
int gPassing = 0;
int gRequests = 0;
std::atomic<long> gOutstanding{0};

// While failing, each call counts one request and passes only the first gPassing; with 2, requests
// 0 and 1 pass and every later one fails. Nothing is counted while not failing.
bool Admit() {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  if (!gFailing) return true;
  return gRequests++ < gPassing;
}

void* AllocateBlock(size_t size) {
  if (!Admit()) return nullptr;
  // A request of 0 still gets one byte, so a distinct non-null block comes back while its recorded
  // size stays 0.
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + (size ? size : 1)));
  if (!header) return nullptr;
  header->size = size;
  ++gOutstanding;
  return header + 1;
}

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void FreeBlock(void* block) {
  if (!block) return;
  --gOutstanding;
  std::free(HeaderOf(block));
}

void* ReallocateBlock(void* block, size_t size) {
  if (!block) return AllocateBlock(size);
  // Shrinking to 0 frees the block, answers null and counts no request.
  if (size == 0) {
    FreeBlock(block);
    return nullptr;
  }
  if (!Admit()) return nullptr;
  auto* header = static_cast<BlockHeader*>(std::realloc(HeaderOf(block), sizeof(BlockHeader) + size));
  // On failure std::realloc leaves the old block in place, so the caller keeps it and the
  // outstanding count is unchanged.
  if (!header) return nullptr;
  header->size = size;
  return header + 1;
}

// The one process-wide task allocator; it is never deleted, so its count only guards misuse.
class TaskAllocator final : public IMalloc {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMalloc) {
      *object = static_cast<IMalloc*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  // Never deletes, since the object is static.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  void* STDMETHODCALLTYPE Alloc(size_t size) override { return AllocateBlock(size); }
  void* STDMETHODCALLTYPE Realloc(void* block, size_t size) override { return ReallocateBlock(block, size); }
  void STDMETHODCALLTYPE Free(void* block) override { FreeBlock(block); }
  size_t STDMETHODCALLTYPE GetSize(void* block) override { return block ? HeaderOf(block)->size : static_cast<size_t>(-1); }
  int STDMETHODCALLTYPE DidAlloc(void* block) override { return block ? -1 : 0; }
  void STDMETHODCALLTYPE HeapMinimize() override {}

 private:
  std::atomic<long> refs{1};
};

TaskAllocator gTaskAllocator;

}  // namespace

void* CoTaskMemAlloc(size_t size) { return AllocateBlock(size); }
void* CoTaskMemRealloc(void* block, size_t size) { return ReallocateBlock(block, size); }
void CoTaskMemFree(void* block) { FreeBlock(block); }

HRESULT CoGetMalloc(DWORD context, IMalloc** allocator) {
  if (!allocator) return E_POINTER;
  *allocator = nullptr;
  if (context != MEMCTX_TASK) return E_INVALIDARG;
  // Handing out the allocator counts as one request, so a plan can make it fail.
  if (!Admit()) return E_OUTOFMEMORY;
  gTaskAllocator.AddRef();
  *allocator = &gTaskAllocator;
  return S_OK;
}

namespace com {

void FailTaskMemoryAfter(int passing) {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  gFailing = true;
  gPassing = passing;
  // The count restarts with each new plan.
  gRequests = 0;
}

void StopFailingTaskMemory() {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  gFailing = false;
}

int TaskMemoryRequests() {
  std::lock_guard<std::mutex> lock(gPlanMutex);
  return gRequests;
}

long OutstandingTaskMemoryBlocks() { return gOutstanding.load(); }

}  // namespace com
