// A VST 2 module of one input channel, built with one output (KV_CHANNEL_OUTPUTS 1) and with
// two: its first output is the input delayed by one frame at half gain, its second the input
// inverted. The delay keeps a frame per instance, so a host that ran one instance over two
// channels would mix them: each channel must have an instance of its own.
#include <cstring>

#include "platform/vst/AEffect.h"

namespace {

struct Channel {
  AEffect effect{};
  float previous = 0.0f;
};

Channel* Of(AEffect* effect) { return static_cast<Channel*>(effect->object); }

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case effClose:
      delete Of(effect);
      return 0;
    case effMainsChanged:
      Of(effect)->previous = 0.0f;
      return 0;
    case effGetEffectName:
      std::strcpy(static_cast<char*>(ptr), "One Channel");
      return 1;
    case effCanDo:
      return std::strcmp(static_cast<const char*>(ptr), KV_CHANNEL_OUTPUTS == 1 ? "1in1out" : "1in2out") == 0 ? 1 : -1;
    default:
      return 0;
  }
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  Channel* channel = Of(effect);
  for (VstInt32 i = 0; i < frames; ++i) {
    const float in = inputs[0][i];
    outputs[0][i] = 0.5f * channel->previous;
    if (KV_CHANNEL_OUTPUTS > 1) outputs[1][i] = -in;
    channel->previous = in;
  }
}

void SetParameter(AEffect*, VstInt32, float) {}
float GetParameter(AEffect*, VstInt32) { return 0.0f; }

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
  auto* channel = new Channel;
  AEffect& e = channel->effect;
  e.magic = kEffectMagic;
  e.dispatcher = &Dispatch;
  e.setParameter = &SetParameter;
  e.getParameter = &GetParameter;
  e.processReplacing = &ProcessReplacing;
  e.numInputs = 1;
  e.numOutputs = KV_CHANNEL_OUTPUTS;
  e.flags = effFlagsCanReplacing;
  e.uniqueID = 0x31436831;  // '1Ch1'
  e.object = channel;
  return &e;
}
