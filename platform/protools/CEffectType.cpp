/*
 * Keeps an effect type's settings and builds its processes. CreateProcess is the one path here
 * that writes a new process's private configuration (it is a friend), and it does so before the
 * process's own request and set-up hooks run.
 */
#include "platform/protools/CEffectType.h"

#include <algorithm>
#include <new>

#include "platform/protools/CEffectProcess.h"

CEffectType::CEffectType(OSType typeId, OSType productId, int category, int kind)
    : typeId_(typeId), productId_(productId), category_(category), kind_(kind) {}

CEffectType::~CEffectType() = default;

void CEffectType::SetProperty(int property, int value) {
  // Other property numbers are dropped, so reading them back gives 0.
  if (property == -1) property_ = value;
}

int CEffectType::GetProperty(int property) const { return property == -1 ? property_ : 0; }

void CEffectType::DefineStemFormats(int input, int output, int third) {
  // Only mono and stereo stems exist.
  inputStem_ = std::clamp(input, 0, 1);
  outputStem_ = std::clamp(output, 0, 1);
  stemThird_ = third;
}

void CEffectType::SetProcessCreator(PtProcessCreator creator, void* context) {
  creator_ = creator;
  creatorContext_ = context;
}

CEffectProcess* CEffectType::CreateProcess(int sampleRate, ComponentResult* result, ComponentResult* requestAnswer) {
  auto answer = [result](ComponentResult r) {
    if (result) *result = r;
  };
  CEffectProcess* process = nullptr;
  try {
    process = creator_ ? creator_() : nullptr;
  } catch (const std::bad_alloc&) {
    process = nullptr;
  }
  if (!process) {
    // No creator gives kPtErrNoProcess; a creator that returned null or threw bad_alloc gives
    // kPtErrOutOfMemory.
    answer(creator_ ? kPtErrOutOfMemory : kPtErrNoProcess);
    return nullptr;
  }
  process->sampleRate_ = sampleRate;
  process->numInputs_ = GetNumInputs();
  process->numOutputs_ = GetNumOutputs();
  process->processKind_ = kind_;
  // The request is asked after the counts and kind are set, so the answer can depend on them; its
  // answer never stops creation.
  const ComponentResult request = process->RefuseRequest();
  if (requestAnswer) *requestAnswer = request;
  ComponentResult setUp = kPtErrSetUpFailed;
  try {
    setUp = process->SetUpEffect();
  } catch (const std::bad_alloc&) {
    setUp = kPtErrOutOfMemory;
  }
  if (setUp != kPtNoErr) {
    delete process;
    answer(setUp);
    return nullptr;
  }
  answer(kPtNoErr);
  return process;
}
