// Lock hooks around a DSP object's pending-change table. No deliverable installs them: every
// change is posted and drained on the audio thread, so the table needs no lock.
#pragma once

using FxLockCreateHook = int (*)(int numInputs);
using FxLockHook = void (*)(int lock);

extern FxLockCreateHook gFxLockCreateHook;
extern FxLockHook gFxLockAcquireHook;
extern FxLockHook gFxLockReleaseHook;
extern FxLockHook gFxLockDestroyHook;

// Each calls its hook when one is installed and otherwise does nothing (create answers 0).
int FxLockCreate(int numInputs);
void FxLockAcquire(int lock);
void FxLockRelease(int lock);
void FxLockDestroy(int lock);
