/*
 * Forwards the lock calls to the installed hooks; with none installed each call does nothing.
 */
#include "effect/dsp/FxLock.h"

FxLockCreateHook gFxLockCreateHook = nullptr;
FxLockHook gFxLockAcquireHook = nullptr;
FxLockHook gFxLockReleaseHook = nullptr;
FxLockHook gFxLockDestroyHook = nullptr;

// Without a create hook every object holds lock 0, which the other hooks then receive.
int FxLockCreate(int numInputs) { return gFxLockCreateHook ? gFxLockCreateHook(numInputs) : 0; }

void FxLockAcquire(int lock) {
  if (gFxLockAcquireHook) gFxLockAcquireHook(lock);
}

void FxLockRelease(int lock) {
  if (gFxLockReleaseHook) gFxLockReleaseHook(lock);
}

void FxLockDestroy(int lock) {
  if (gFxLockDestroyHook) gFxLockDestroyHook(lock);
}
