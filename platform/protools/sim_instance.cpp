// The simulated Pro Tools: one plug-in instance as the host drives it.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/protools/CPluginControl.h"
#include "platform/protools/protools_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"

namespace ptsim {

namespace {

constexpr char kPlugInWindowClass[] = "ProToolsPlugInWindow";
// Pixels by which each further plug-in window is moved right and down. With two plug-in windows
// already open, the next one is placed at (60, 60).
constexpr int kCascadeStep = 30;
// A latency is reported in 16 bits, so a pass never needs more than this beyond its selection.
constexpr int kMaxLatency = 32767;

}  // namespace

// The instance exists before its process so that CreateProcess can write the request answer into
// it. *result is written even when null is returned. A connection the process refuses is not
// reported here; it only shows as an unconnected channel.
std::unique_ptr<Instance> Instance::Create(CEffectType& type, const InstanceOptions& options, ComponentResult* result) {
  std::unique_ptr<Instance> instance(new Instance(options));
  ComponentResult made = kPtNoErr;
  instance->process_ = type.CreateProcess(options.sampleRate, &made, &instance->requestAnswer_);
  if (result) *result = made;
  if (!instance->process_) return nullptr;
  // Null for a process that does not render blocks; the real-time and AudioSuite calls then answer
  // nothing.
  instance->processAS_ = dynamic_cast<CEffectProcessAS*>(instance->process_);
  // The sink is set before any connection, so gestures the process reports from here on are
  // logged.
  Access::SetGestureSink(*instance->process_, instance.get());
  if (options.connectChannels) {
    for (int c = 1; c <= type.GetNumInputs(); ++c) instance->ConnectInput(c);
    for (int c = 1; c <= type.GetNumOutputs(); ++c) instance->ConnectOutput(c);
  }
  if (options.connectKey) instance->ConnectKey();
  return instance;
}

// The process is deleted while its plug-in window still exists; only afterwards is the window's
// reference forgotten and the window destroyed.
Instance::~Instance() {
  DeleteProcess();
  ClosePlugInWindow();
}

// Both pointers are cleared, so the destructor's call after an earlier DeleteProcess deletes
// nothing a second time.
void Instance::DeleteProcess() {
  delete process_;
  process_ = nullptr;
  processAS_ = nullptr;
}

ComponentResult Instance::ConnectInput(int channel) {
  if (channel < 1 || channel > CEffectProcess::kMaxChannels) return kPtErrBadChannel;
  std::vector<float>& buffer = inputBuffers_[channel - 1];
  // At least one frame, even for a maxBlock of 0 or less, because an empty buffer is what marks a
  // channel as unconnected.
  buffer.assign(static_cast<size_t>(std::max(options_.maxBlock, 1)), 0.0f);
  const ComponentResult r = process_->ConnectInput(channel, buffer.data());
  // A refused channel gets its buffer emptied so that InputConnected reports it as unconnected.
  if (r != kPtNoErr) buffer.clear();
  return r;
}

ComponentResult Instance::ConnectOutput(int channel) {
  if (channel < 1 || channel > CEffectProcess::kMaxChannels) return kPtErrBadChannel;
  std::vector<float>& buffer = outputBuffers_[channel - 1];
  buffer.assign(static_cast<size_t>(std::max(options_.maxBlock, 1)), 0.0f);
  const ComponentResult r = process_->ConnectOutput(channel, buffer.data());
  if (r != kPtNoErr) buffer.clear();
  return r;
}

ComponentResult Instance::DisconnectInput(int channel) {
  const ComponentResult r = process_->DisconnectInput(channel);
  if (r == kPtNoErr) inputBuffers_[channel - 1].clear();
  return r;
}

ComponentResult Instance::DisconnectOutput(int channel) {
  const ComponentResult r = process_->DisconnectOutput(channel);
  if (r == kPtNoErr) outputBuffers_[channel - 1].clear();
  return r;
}

bool Instance::InputConnected(int channel) const {
  return channel >= 1 && channel <= CEffectProcess::kMaxChannels && !inputBuffers_[channel - 1].empty();
}

bool Instance::OutputConnected(int channel) const {
  return channel >= 1 && channel <= CEffectProcess::kMaxChannels && !outputBuffers_[channel - 1].empty();
}

// Every connected input, the key included, is told the block's length before each render.
void Instance::SetInputCounts(int frames) {
  for (int c = 1; c <= CEffectProcess::kMaxChannels; ++c)
    if (InputConnected(c)) process_->Input(c)->count = frames;
}

int Instance::RenderRealTime(const float* const* main, const float* key, float* const* outputs, int frames) {
  if (!processAS_ || frames < 1 || frames > options_.maxBlock) return 0;
  const int keyChannel = process_->GetKeyChannel();
  // Main inputs are the channels numbered below the key channel. With key channel 3, main[0] and
  // main[1] feed inputs 1 and 2. A null main or a null entry reads silence.
  for (int c = 1; c < keyChannel; ++c) {
    if (!InputConnected(c)) continue;
    float* buffer = inputBuffers_[c - 1].data();
    if (main && main[c - 1])
      std::memcpy(buffer, main[c - 1], sizeof(float) * static_cast<size_t>(frames));
    else
      std::fill(buffer, buffer + frames, 0.0f);
  }
  if (InputConnected(keyChannel)) {
    float* buffer = inputBuffers_[keyChannel - 1].data();
    if (key)
      std::memcpy(buffer, key, sizeof(float) * static_cast<size_t>(frames));
    else
      std::fill(buffer, buffer + frames, 0.0f);
  }
  SetInputCounts(frames);
  const int delivered = Access::RenderBlock(*processAS_);
  for (int c = 1; c <= process_->GetNumOutputs(); ++c) {
    if (!OutputConnected(c) || !outputs || !outputs[c - 1]) continue;
    // Whatever count the process reports, the copy stays between 0 and frames samples, so the
    // caller's buffers of frames samples are never overrun.
    const int count = std::clamp(process_->Output(c)->count, 0, frames);
    std::memcpy(outputs[c - 1], outputBuffers_[c - 1].data(), sizeof(float) * static_cast<size_t>(count));
  }
  return delivered;
}

PassResult Instance::RenderAudioSuite(const std::vector<std::vector<float>>& source, const std::vector<float>* key,
                                      int blockSize) {
  PassResult pass;
  if (!processAS_ || process_->GetProcessKind() != kPtAudioSuite || blockSize < 1 || blockSize > options_.maxBlock)
    return pass;
  size_t length = 0;
  // The selection's length is that of its longest channel; shorter channels read silence past
  // their end.
  for (const auto& channel : source) length = std::max(length, channel.size());
  // At least one output vector, so the loop below can test pass.outputs[0] even for a type with no
  // outputs.
  const int outputs = std::max(process_->GetNumOutputs(), 1);
  pass.outputs.assign(static_cast<size_t>(outputs), {});
  for (auto& out : pass.outputs) out.reserve(length);

  process_->BeginPass(0);
  const int keyChannel = process_->GetKeyChannel();
  // Writes one block from `from`, starting at sample `position`. Samples past the end of `from`,
  // or all samples when `from` is null, are zero.
  auto feed = [&](int channel, const std::vector<float>* from, size_t position) {
    float* buffer = inputBuffers_[channel - 1].data();
    for (int i = 0; i < blockSize; ++i) {
      const size_t at = position + static_cast<size_t>(i);
      buffer[i] = from && at < from->size() ? (*from)[at] : 0.0f;
    }
  };
  // The selection, then silence, until the whole selection came out. The process tells through
  // OffsetByLatency how much input the end of the selection needs; once it had that and one
  // block more, it has nothing more to deliver.
  size_t fed = 0;
  // Ends when output 1 holds the whole selection. If output 1 is unconnected it never grows, and
  // only the break below ends the pass. An empty selection renders no block.
  while (pass.outputs[0].size() < length) {
    // The need is asked again before every block. It is at least 0 and at most length +
    // kMaxLatency. Example: length 1000, blockSize 256, needed 1100 gives a limit of 1100. The
    // pass stops once fed reaches 1356, which happens after 6 blocks (fed 1536).
    int needed = static_cast<int>(length);
    process_->OffsetByLatency(0, static_cast<int>(length), &needed);
    const size_t limit = std::min(static_cast<size_t>(std::max(needed, 0)), length + kMaxLatency);
    if (fed >= limit + static_cast<size_t>(blockSize)) break;
    for (int c = 1; c < keyChannel; ++c)
      if (InputConnected(c)) feed(c, c - 1 < static_cast<int>(source.size()) ? &source[c - 1] : nullptr, fed);
    if (InputConnected(keyChannel)) feed(keyChannel, key, fed);
    SetInputCounts(blockSize);
    pass.delivered.push_back(Access::RenderBlock(*processAS_));
    fed += static_cast<size_t>(blockSize);
    for (int c = 1; c <= outputs; ++c) {
      if (!OutputConnected(c)) continue;
      // Only what is still missing from the selection is appended. With 900 samples kept, a length
      // of 1000 and a count of 256, just 100 are added.
      const int count = std::clamp(process_->Output(c)->count, 0, blockSize);
      const float* from = outputBuffers_[c - 1].data();
      std::vector<float>& to = pass.outputs[c - 1];
      to.insert(to.end(), from, from + std::min<size_t>(count, length - std::min(length, to.size())));
    }
  }
  // This count includes the silence fed after the selection, in whole blocks.
  pass.inputFed = fed;
  return pass;
}

ComponentResult Instance::Automate(int control, int value) {
  return Access::HostSetControlValue(*process_, control, value);
}

ComponentResult Instance::SetBypass(bool on) {
  // Bypass goes through the same path as automation, sent as the extreme values INT_MAX for on and
  // INT_MIN for off.
  return Automate(process_->GetMasterBypassControlIndex(), on ? INT_MAX : INT_MIN);
}

// Gestures may arrive on the automation or audio thread while the log is read elsewhere, so every
// access holds gestureLock_.
void Instance::Touched(int control) {
  std::lock_guard<std::mutex> guard(gestureLock_);
  gestures_.push_back({Gesture::kTouch, control, 0});
}

void Instance::Written(int control, int value) {
  std::lock_guard<std::mutex> guard(gestureLock_);
  gestures_.push_back({Gesture::kWrite, control, value});
}

void Instance::Released(int control) {
  std::lock_guard<std::mutex> guard(gestureLock_);
  gestures_.push_back({Gesture::kRelease, control, 0});
}

// A copy taken under the lock, so the caller may go through it while new gestures arrive.
std::vector<Gesture> Instance::Gestures() const {
  std::lock_guard<std::mutex> guard(gestureLock_);
  return gestures_;
}

void Instance::ClearGestures() {
  std::lock_guard<std::mutex> guard(gestureLock_);
  gestures_.clear();
}

std::vector<uint8_t> Instance::SaveChunk() const {
  int size = 0;
  // An error or a size of 0 or less gives an empty vector, so an empty chunk means nothing was
  // saved.
  if (process_->GetChunkSize(kPtControlsChunkId, &size) != kPtNoErr || size <= 0) return {};
  std::vector<uint8_t> chunk(static_cast<size_t>(size));
  if (process_->GetChunk(kPtControlsChunkId, chunk.data(), size) != kPtNoErr) return {};
  return chunk;
}

ComponentResult Instance::RestoreChunk(const std::vector<uint8_t>& chunk) {
  return process_->SetChunk(kPtControlsChunkId, chunk.data(), static_cast<int>(chunk.size()));
}

PtWindowRef Instance::OpenPlugInWindow(int width, int height) {
  // An open window keeps its reference and its size; the requested size is then ignored. A window
  // destroyed from outside is cleaned up by the close below before a new one is made.
  if (window_ && IsWindow(window_)) return windowRef_;
  ClosePlugInWindow();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = kPlugInWindowClass;
  WNDCLASSEXA existing{};
  // The class is registered only once per process; later instances find it already there and reuse
  // it.
  if (!GetClassInfoExA(nullptr, kPlugInWindowClass, &existing) && !RegisterClassExA(&wc)) return 0;
  // The stand-in draws no window frames: the client area is the whole window. Windows of
  // several instances cascade, as the host places them.
  int open = 0;
  // Every open plug-in window, from any instance, moves the new one on by one cascade step.
  for (HWND other : desktop::TopLevelWindows())
    if (desktop::WindowClassName(other) == kPlugInWindowClass) ++open;
  const int at = kCascadeStep * open;
  window_ = CreateWindowExA(0, kPlugInWindowClass, "Pro Tools plug-in", WS_OVERLAPPED | WS_VISIBLE, at, at, width,
                            height, nullptr, nullptr, nullptr, nullptr);
  // A reference of 0 means no window; OpenEditor treats it as failure.
  if (!window_) return 0;
  windowRef_ = RegisterHostWindow(window_);
  return windowRef_;
}

void Instance::ClosePlugInWindow() {
  // The reference is forgotten even when the window is already gone. Both fields are reset, so
  // calling this again does nothing.
  if (windowRef_) ForgetHostWindow(windowRef_);
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  windowRef_ = 0;
}

void Instance::Idle(uint32_t elapsedMs) {
  // The clock moves first, so timers that fall due in elapsedMs fire before the process gets its
  // idle call.
  desktop::AdvanceClock(elapsedMs);
  process_->Idle();
}

PtRect16 Instance::EditorRect() {
  // Zeroed, so a process that writes no rectangle gives an empty one and OpenEditor declines.
  PtRect16 rect{0, 0, 0, 0};
  process_->GetEditorRect(&rect);
  return rect;
}

bool Instance::OpenEditor(int extraWidth, int extraHeight) {
  const PtRect16 rect = EditorRect();
  // Example: left 0, right 300, top 0, bottom 200 with extras 10 and 20 open a window of 310 × 220
  // pixels.
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  const PtWindowRef ref = OpenPlugInWindow(width + extraWidth, height + extraHeight);
  if (!ref) return false;
  process_->SetEditorWindow(ref);
  // Success is judged by a child window having appeared, not by the answer of SetEditorWindow.
  return EditorWindow() != nullptr;
}

void Instance::CloseEditor() {
  // The process lets go of the window before that window is destroyed.
  process_->SetEditorWindow(0);
  ClosePlugInWindow();
}

HWND Instance::EditorWindow() const {
  if (!window_ || !IsWindow(window_)) return nullptr;
  // The first child window is taken as the process's editor.
  const std::vector<HWND> children = desktop::ChildWindows(window_);
  return children.empty() ? nullptr : children.front();
}

namespace {

// Stamped with the tick clock that Idle(elapsedMs) moves on. Coordinates are narrowed to 16 bits.
PtHostEvent HostEvent(uint16_t what, uint32_t message, int h, int v) {
  PtHostEvent event{};
  event.what = what;
  event.message = message;
  event.when = GetTickCount();
  event.v = static_cast<int16_t>(v);
  event.h = static_cast<int16_t>(h);
  return event;
}

}  // namespace

ComponentResult Instance::EditorMouseDown(int h, int v) {
  const PtHostEvent event = HostEvent(kPtMouseDownEvent, 0, h, v);
  return process_->MouseDown(&event);
}

bool Instance::EditorKeyDown(unsigned char character) {
  const PtHostEvent event = HostEvent(kPtKeyDownEvent, character, 0, 0);
  // Starts at 1, so a process that leaves it untouched counts as not having taken the key.
  unsigned char notTaken = 1;
  process_->KeyDown(&event, &notTaken);
  return notTaken == 0;
}

int Instance::ControlAtPoint(int h, int v) {
  int control = -1;
  process_->GetControlAtPoint(PtPackPoint(h, v), &control);
  return control;
}

}  // namespace ptsim
