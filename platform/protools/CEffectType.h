// An effect type: one entry of the host's plug-in menu (a real-time or AudioSuite variant in
// one channel format), with its codes, name, options and the creator of its processes. The
// library makes a process of a type by calling the creator, configuring the process (kind,
// sample rate, channel counts from the stem formats), asking the request before set-up and
// calling the set-up hook; the host connects channels only after that.
#pragma once

#include <set>
#include <string>

#include "platform/protools/PtTypes.h"

class CEffectProcess;

using PtProcessCreator = CEffectProcess* (*)();

class CEffectType {
 public:
  // kind: kPtAudioSuite or kPtRealTime.
  CEffectType(OSType typeId, OSType productId, int category, int kind);
  CEffectType(const CEffectType&) = delete;
  CEffectType& operator=(const CEffectType&) = delete;
  virtual ~CEffectType();

  void SetName(const char* name) { name_ = name ? name : ""; }
  // The library keeps one value for property -1; other properties are not kept.
  void SetProperty(int property, int value);
  void AddOption(int option) { options_.insert(option); }
  // Stem format 0 is mono, 1 stereo; the third value is kept as given.
  void DefineStemFormats(int input, int output, int third);
  void SetProcessCreator(PtProcessCreator creator, void* context);
  void SetPageTableName(const char* name) { pageTableName_ = name ? name : ""; }

  OSType GetTypeId() const { return typeId_; }
  OSType GetProductId() const { return productId_; }
  int GetCategory() const { return category_; }
  int GetKind() const { return kind_; }
  const char* GetName() const { return name_.c_str(); }
  int GetProperty(int property) const;
  bool HasOption(int option) const { return options_.count(option) != 0; }
  const std::set<int>& GetOptions() const { return options_; }
  int GetInputStemFormat() const { return inputStem_; }
  int GetOutputStemFormat() const { return outputStem_; }
  int GetStemThird() const { return stemThird_; }
  int GetNumInputs() const { return inputStem_ + 1; }
  int GetNumOutputs() const { return outputStem_ + 1; }
  PtProcessCreator GetProcessCreator() const { return creator_; }
  void* GetCreatorContext() const { return creatorContext_; }
  const char* GetPageTableName() const { return pageTableName_.c_str(); }

  // Makes, configures and sets up a process at sampleRate Hz. Null when there is no creator,
  // it made nothing or set-up failed (the process is deleted); *result says which, and
  // *requestAnswer receives the process's answer to the request before set-up.
  CEffectProcess* CreateProcess(int sampleRate, ComponentResult* result, ComponentResult* requestAnswer = nullptr);

 private:
  OSType typeId_;
  OSType productId_;
  int category_;
  int kind_;
  std::string name_;
  int property_ = 0;
  std::set<int> options_;
  int inputStem_ = 0;
  int outputStem_ = 0;
  int stemThird_ = 0;
  PtProcessCreator creator_ = nullptr;
  void* creatorContext_ = nullptr;
  std::string pageTableName_;
};

// An AudioSuite type (kind 1).
class CEffectTypeAS : public CEffectType {
 public:
  CEffectTypeAS(OSType typeId, OSType productId, int category)
      : CEffectType(typeId, productId, category, kPtAudioSuite) {}
};

// A real-time type (kind 3).
class CEffectTypeRTAS : public CEffectType {
 public:
  CEffectTypeRTAS(OSType typeId, OSType productId, int category)
      : CEffectType(typeId, productId, category, kPtRealTime) {}
};
