/*
 * Tests the block-processing flow of Fx and InterpTaskFx through RecordingFx, which records each
 * step of a call as a token in a log string. In that log, K1 and K2 are tasks run, B and E a
 * transition's start and end, T and S transition and steady frames, C a change applied
 * (record=value), P the Process result, U a fixed sub-block boundary and | the end of each block.
 * Tasks posted with smoothing on wait in a queue behind any running transition. A posted change
 * applies only at the start of a block whose previous block ended steady. Further tests check
 * accumulation into outputs, side-chain pointer layout, the floating-point control word,
 * allocation counting and allocation failure.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <string>
#include <thread>
#include <vector>

#include "common/util/VnAlloc.h"
#include "effect/dsp/FxAlloc.h"
#include "tests/effect/dsp/RecordingFx.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FailingAllocations.h"

namespace {

// Channel buffers for one call: inputs, side-chain inputs and outputs of a given length.
struct Buffers {
  // Inputs come first, then side-chain channels, in in; outputs go in out. data is never resized
  // after construction, so the stored pointers stay valid.
  Buffers(int inputs, int sideChain, int outputs, int frames)
      : data(inputs + sideChain + outputs, std::vector<float>(frames, 0.0f)) {
    for (int c = 0; c < inputs + sideChain; ++c) in.push_back(data[c].data());
    for (int c = 0; c < outputs; ++c) out.push_back(data[inputs + sideChain + c].data());
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> in;
  std::vector<float*> out;
};

// Runs one Process per block size on a shared 4096-frame buffer set, so no block may exceed 4096
// frames. Mark after each call closes that block's tokens with a bar, and results, if given,
// collects the return values.
std::string RunBlocks(RecordingFx& fx, const std::vector<int>& blocks, std::vector<int>* results = nullptr) {
  Buffers b(fx.NumInputs(), fx.NumSideChain(), fx.NumOutputs(), 4096);
  for (int frames : blocks) {
    int r = fx.Process(b.in.data(), b.out.data(), frames);
    if (results) results->push_back(r);
    fx.Mark();
  }
  return fx.Log();
}

TEST(InterpTaskFx, SecondTaskWaitsForTheFirstTasksTransition) {
  RecordingFx fx(2, 2);
  fx.PostTask(TaskOneRequestsTransition);
  fx.PostTask(TaskTwo);
  std::vector<int> results;
  EXPECT_EQ(RunBlocks(fx, {64, 64, 64, 64}, &results),
            "K1 B T64 P0 | T64 P0 | T48 E K2 S16 P1 | S64 P1 |");
  EXPECT_EQ(results, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(fx.TransitionTotal(), 176);
  // The per-frame transition step is 1/176, spread across the whole length.
  EXPECT_FLOAT_EQ(fx.TransitionStep(), 1.0f / 176.0f);
}

TEST(InterpTaskFx, ChangesWaitUntilABlockEndsSteady) {
  // A transition that ends exactly at the block end still blocks the next apply; so does a
  // block of 0 frames.
  const struct {
    std::vector<int> blocks;
    const char* log;
  } cases[] = {
      {{176, 10, 10}, "K2 S10 P1 | C0=5 S10 P1 |"},
      {{64, 0, 64, 64, 8}, "P0 | T64 P0 | T48 E K2 S16 P1 | C0=5 S8 P1 |"},
  };
  for (const auto& c : cases) {
    RecordingFx fx(1, 1);
    fx.PostTask(TaskOneRequestsTransition);
    fx.PostTask(TaskTwo);
    FxPendingChange change{&fx.records[0], 5.0f, 0};
    // Posted before the second block: applied only at the first block after a steady end.
    std::vector<int> first(c.blocks.begin(), c.blocks.begin() + 1);
    RunBlocks(fx, first);
    fx.ClearLog();
    fx.PostChange(&change);
    std::vector<int> rest(c.blocks.begin() + 1, c.blocks.end());
    EXPECT_EQ(RunBlocks(fx, rest), c.log);
  }
}

TEST(InterpTaskFx, ZeroFrameBlockDefersChangesByOneBlock) {
  RecordingFx fx(1, 1);
  FxPendingChange change{&fx.records[1], 2.0f, 0};
  RunBlocks(fx, {8});
  fx.ClearLog();
  fx.PostChange(&change);
  std::vector<int> results;
  // The 0-frame block applies (its predecessor ended steady) but returns 0.
  EXPECT_EQ(RunBlocks(fx, {0, 8, 8}, &results), "C1=2 P0 | S8 P1 | S8 P1 |");
  EXPECT_EQ(results, (std::vector<int>{0, 1, 1}));
  fx.PostChange(&change);
  change.value = 3.0f;
  fx.PostChange(&change);
  fx.ClearLog();
  // Two posts for record 1 before a block collapse into one application with the later value 3.
  EXPECT_EQ(RunBlocks(fx, {0, 8, 8}), "C1=3 P0 | S8 P1 | S8 P1 |");
}

TEST(InterpTaskFx, WithoutSmoothingTasksRunAtOnceAndNoTransitionStarts) {
  RecordingFx fx(1, 1);
  fx.SetSmoothing(0);
  fx.PostTask(TaskOneRequestsTransition);
  fx.PostTask(TaskTwo);
  // With smoothing off, PostTask runs each task inside the call, so both have run before any
  // Process and no transition is left requested.
  EXPECT_EQ(fx.Log(), "K1 K2");
  EXPECT_EQ(fx.RequestedTransition(), 0u);
  EXPECT_EQ(fx.QueuedTasks(), 0u);
  fx.ClearLog();
  EXPECT_EQ(RunBlocks(fx, {32}), "S32 P1 |");
}

TEST(InterpTaskFx, FullTaskQueueDropsTheNewTask) {
  RecordingFx fx(1, 1, RecordingFx::kRecords, 2);
  fx.PostTask(TaskTwo);
  fx.PostTask(TaskTwo);
  // The object holds at most two queued tasks, so this third post is dropped. It is the one that
  // would request a transition, which is why the block below is steady throughout.
  fx.PostTask(TaskOneRequestsTransition);
  EXPECT_EQ(fx.QueuedTasks(), 2u);
  EXPECT_EQ(RunBlocks(fx, {16}), "K2 K2 S16 P1 |");
}

// A reset returns the object to the phase of a new one: the running transition ends, the
// queued tasks run at once without smoothing, and a change still waiting applies at the next
// block without its ramp, before steady processing.
TEST(InterpTaskFx, ResetStateEndsEveryRunningChange) {
  RecordingFx fx(1, 1);
  fx.PostTask(TaskOneRequestsTransition);
  fx.PostTask(TaskTwo);
  RunBlocks(fx, {64});
  const FxPendingChange change{&fx.records[0], 5.0f, kFxChangeSmooth};
  fx.PostChange(&change);
  fx.ClearLog();
  fx.ResetState();
  // Reset ends the running transition (E) and runs the queued task two at once, while the object's
  // smoothing setting stays on.
  EXPECT_EQ(fx.Log(), "E K2");
  EXPECT_EQ(fx.TransitionLeft(), 0u);
  EXPECT_EQ(fx.QueuedTasks(), 0u);
  EXPECT_TRUE(fx.IsSmoothing());
  fx.ClearLog();
  EXPECT_EQ(RunBlocks(fx, {64}), "C0=5 S64 P1 |");
}

TEST(Fx, SmoothAndForceFlagsFollowEachChange) {
  RecordingFx fx(1, 1);
  RunBlocks(fx, {4});
  fx.ClearLog();
  const FxPendingChange changes[] = {
      {&fx.records[0], 1.0f, kFxChangeSmooth},
      {&fx.records[1], 0.0f, kFxChangeForce},  // unchanged, but forced
      {&fx.records[2], 0.0f, 0},               // unchanged: no callback
      {&fx.records[3], 4.0f, kFxChangeSmooth | kFxChangeForce},
  };
  for (const auto& c : changes) fx.PostChange(&c);
  fx.SetSmoothing(0);
  RunBlocks(fx, {4});
  std::string log = fx.Log();
  // The s and f suffixes show each change's smooth and force flags at callback time. Record 2 is
  // unchanged and unforced, so it gets no callback.
  for (const char* expected : {"C0=1s", "C1=0f", "C3=4sf"}) EXPECT_NE(log.find(expected), std::string::npos) << log;
  EXPECT_EQ(log.find("C2"), std::string::npos) << log;
  // After the changes are applied, the object's own smoothing setting of 0 is in effect again.
  EXPECT_FALSE(fx.IsSmoothing()) << "the object's own flags come back after each change";
  EXPECT_FALSE(fx.IsForce());
}

TEST(Fx, BlockSizeAndOutputBuffers) {
  RecordingFx fx(1, 2);
  // SetBlockSize raises sizes below 1 to 1 and returns the size it stored.
  EXPECT_EQ(fx.SetBlockSize(0), 1);
  EXPECT_EQ(fx.SetBlockSize(-5), 1);
  RecordingFx unset(1, 2);
  // With no block size set, AllocOutputBuffers uses 512 frames and allocates one buffer per
  // output, so slot 2 of the two-output object stays null.
  unset.AllocOutputBuffers();
  EXPECT_EQ(unset.BlockSize(), 512u);
  EXPECT_NE(unset.outBuf[0], nullptr);
  EXPECT_NE(unset.outBuf[1], nullptr);
  EXPECT_EQ(unset.outBuf[2], nullptr);
  unset.SetFixedBlockMode(1);
  EXPECT_EQ(unset.BlockSize(), 512u);
  RecordingFx fixedFirst(1, 1);
  fixedFirst.SetFixedBlockMode(1);
  // Enabling fixed mode keeps a size already set, but on an object whose size was never set it
  // gives 1.
  EXPECT_EQ(fixedFirst.BlockSize(), 1u);
}

TEST(Fx, FixedSubBlocksSplitAtBlockSizeBoundaries) {
  RecordingFx fx(1, 1);
  fx.SetSmoothing(0);
  fx.SetBlockSize(100);
  fx.SetFixedBlockMode(1);
  FxPendingChange change{&fx.records[2], 7.0f, 0};
  RunBlocks(fx, {30});
  fx.ClearLog();
  fx.PostChange(&change);
  // The sub-block that started in the first call has 70 frames left: the second call fits,
  // the third ends it after 6 frames and starts a new one.
  EXPECT_EQ(RunBlocks(fx, {64, 64}), "C2=7 S64 P1 | S6 P1 U S58 P1 |");
  EXPECT_EQ(fx.BlockPos(), 58u);
  fx.ResetState();
  // ResetState also restarts the sub-block position.
  EXPECT_EQ(fx.BlockPos(), 0u);
}

TEST(Fx, AccumulateCutsAtTheBufferLengthAndAdds) {
  RecordingFx fx(1, 1);
  fx.AllocOutputBuffers();  // 512 frames
  fx.gain = 0.5f;
  Buffers b(1, 0, 1, 1000);
  for (int i = 0; i < 1000; ++i) {
    b.data[0][i] = static_cast<float>(i);
    b.data[1][i] = 1.0f;
  }
  fx.ProcessAccumulate(b.in.data(), b.out.data(), 1000);
  // The object's own buffers hold 512 frames, so 1000 frames run as 512 + 488. Each output frame
  // gains gain times its input on top of the existing 1, so frame 999 becomes 1 + 499.5 = 500.5.
  EXPECT_EQ(fx.Log(), "S512 P1 S488 P1");
  for (int i : {0, 1, 511, 512, 999}) EXPECT_FLOAT_EQ(b.data[1][i], 1.0f + 0.5f * static_cast<float>(i)) << i;
}

TEST(Fx, AccumulateWithoutOwnBuffersLeavesTheOutputs) {
  RecordingFx fx(1, 1);
  Buffers b(1, 0, 1, 16);
  b.data[1].assign(16, 3.0f);
  // Without AllocOutputBuffers there is nowhere to render, so nothing runs and the 3.0 outputs
  // stay as they were.
  fx.ProcessAccumulate(b.in.data(), b.out.data(), 16);
  EXPECT_EQ(fx.Log(), "");
  EXPECT_EQ(b.data[1][5], 3.0f);
}

TEST(InterpTaskFx, SideChainFollowsTheMainChannels) {
  const struct {
    int inputs, outputs, sideChain;
  } layouts[] = {{1, 1, 1}, {2, 2, 2}, {1, 2, 1}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(testing::Message() << l.inputs << "," << l.outputs << "," << l.sideChain);
    RecordingFx fx(l.inputs, l.outputs);
    fx.SetSideChainChannels(l.sideChain);
    Buffers b(l.inputs, l.sideChain, l.outputs, 256);
    fx.PostTask(TaskOneRequestsTransition);
    // A 176-frame transition is requested, so steady processing starts 176 frames into the
    // 200-frame block.
    fx.Process(b.in.data(), b.out.data(), 200);  // 176 in transition, then 24 steady
    // Inputs: main channels then side chains; outputs: the outputs, with the side chains
    // written over positions inputs onwards (so in-place users find them after the mains).
    std::vector<float*> wantIn(4, nullptr), wantOut(4, nullptr);
    for (int c = 0; c < l.inputs + l.sideChain; ++c) wantIn[c] = b.in[c] + 176;
    for (int c = 0; c < l.outputs; ++c) wantOut[c] = b.out[c] + 176;
    // Output slots from inputs onward are overwritten with side-chain inputs. For layout 1,2,1
    // this means slot 1 holds the side-chain input, not the second output.
    for (int s = 0; s < l.sideChain; ++s) wantOut[l.inputs + s] = b.in[l.inputs + s] + 176;
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(fx.lastIn[c], wantIn[c]) << "input " << c;
      EXPECT_EQ(fx.lastOut[c], wantOut[c]) << "output " << c;
    }
    EXPECT_EQ(fx.postIn, b.in.data()) << "post-processing sees the caller's arrays";
    EXPECT_EQ(fx.postOut, b.out.data());
  }
}

TEST(Fx, SideChainCountIsLimitedToThePointerArrays) {
  RecordingFx fx(2, 2);
  // For this two-input, two-output object, 3 is cut to 2 and -1 is raised to 0.
  fx.SetSideChainChannels(3);
  EXPECT_EQ(fx.NumSideChain(), 2);
  fx.SetSideChainChannels(-1);
  EXPECT_EQ(fx.NumSideChain(), 0);
}

TEST(Fx, ProcessFlushesDenormalsAndRestoresTheCallersControlWord) {
  RecordingFx fx(1, 1);
  Buffers b(1, 0, 1, 8);
  const unsigned before = _mm_getcsr();
  fx.Process(b.in.data(), b.out.data(), 8);
  // steadyCsr is the control word seen during steady processing. 0x8040 combines the MXCSR
  // flush-to-zero bit (0x8000) and the denormals-are-zero bit (0x40).
  EXPECT_EQ(fx.steadyCsr & 0x8040u, 0x8040u) << "flush-to-zero and denormals-are-zero inside";
  EXPECT_EQ(_mm_getcsr(), before);
}

// Applies changes and runs a transition per block: nothing may allocate.
TEST(Fx, ProcessAllocatesNothing) {
  RecordingFx fx(2, 2);
  fx.SetSideChainChannels(1);
  fx.AllocOutputBuffers();
  Buffers b(2, 1, 2, 512);
  // A first Process runs before counting starts, so first-use work does not show in the count.
  fx.Process(b.in.data(), b.out.data(), 64);
  AllocationCounter counter;
  for (int block = 0; block < 40; ++block) {
    // Each block posts a change, and every eighth block also queues a transition task. Block
    // lengths grow from 64 to 103, all within the 512-frame buffers used by accumulation.
    FxPendingChange change{&fx.records[block % RecordingFx::kRecords], static_cast<float>(block % 10), block & 1};
    fx.PostChange(&change);
    if (block % 8 == 0) {
      fx.PostTask(TaskOneRequestsTransition);
      fx.PostTask(TaskTwo);
    }
    fx.Process(b.in.data(), b.out.data(), 64 + block);
    fx.ProcessAccumulate(b.in.data(), b.out.data(), 64);
  }
  EXPECT_EQ(counter.Allocations(), 0);
  EXPECT_EQ(counter.Frees(), 0);
}

TEST(AllocationCounter, CountsEveryAllocatorOnThisThreadOnly) {
  AllocationCounter counter;
  // Through a volatile pointer so the compiler cannot drop the pairs.
  int* volatile single = new int(3);
  delete single;
  char* volatile array = new char[9];
  delete[] array;
  MemFree(MemAlloc(4));
  BufFree(BufAlloc(4));
  FxFree(FxAlloc(4));
  FxFreeBuffer(FxAllocBuffer(4));
  std::vector<float> v(100);
  // Seven allocations so far: new, new[], MemAlloc, BufAlloc, FxAlloc, FxAllocBuffer and the
  // vector. Six of them are already freed.
  EXPECT_EQ(counter.Allocations(), 7);
  std::thread([] { delete new int(1); }).join();
  // The int allocated inside the new thread is not counted; only the thread object created on this
  // thread is.
  EXPECT_EQ(counter.Allocations(), 8) << "only the thread object itself";
  std::vector<float>().swap(v);
  // The vector's storage is the seventh free; the thread's state is released on that other thread,
  // so it adds nothing here.
  EXPECT_EQ(counter.Frees(), 7) << "the thread's own state is freed on its thread";
}

TEST(FxAlloc, AFailedAllocationThrowsAndLeaksNothing) {
  int built = -1;
  for (int n = 0; n < 10 && built < 0; ++n) {
    // Only the n-th allocation of the Fx kind fails, counting from 0. Raising n until construction
    // succeeds shows how many such allocations the constructor makes, and each failure must throw
    // an FxAllocException with a positive size.
    FailingAllocations failing(n, FailingAllocations::kFx, FailingAllocations::kThatOneOnly);
    try {
      RecordingFx* fx = new RecordingFx(2, 2);
      built = n;
      delete fx;
    } catch (const FxAllocException& e) {
      EXPECT_GT(e.Size(), 0);
    }
  }
  // The object, its list, table, apply queue and task queue.
  EXPECT_EQ(built, 5);

  RecordingFx fx(1, 2);
  {
    FailingAllocations failing(1, FailingAllocations::kFxBuffer, FailingAllocations::kThatOneOnly);
    // Fails the output-buffer allocation at index 1, counted from 0 as above, which is the second
    // of this two-output object's buffers.
    EXPECT_THROW(fx.AllocOutputBuffers(), FxAllocException);
  }
  // A zero-size FxAlloc returns nullptr; a negative size throws.
  EXPECT_EQ(FxAlloc(0), nullptr);
  EXPECT_THROW(FxAlloc(-1), FxAllocException);
}

}  // namespace
