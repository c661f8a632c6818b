// The product's codes of the effect's message operation: dynamics curves for the editor's
// plots, the section, output and limiter meters, and the analyser. Codes 110 to 112 work
// without a DSP object; the others need one. Every other code goes to the generic effect.
#pragma once

enum VnKV2Message : int {
  // data: VnDynCurve*; out: float* levels in dB, replaced by the output levels; index: count.
  VnKV2MsgDynCurveApply = 110,
  // data: const VnDynCurveSpec*; out: VnDynCurve** receiving the new curve (free it with 112).
  VnKV2MsgDynCurveCreate = 111,
  // data: VnDynCurve* to free; null is ignored.
  VnKV2MsgDynCurveFree = 112,
  // data: VnMeterReading* for each of the following read-outs.
  VnKV2MsgGateLevelMeter = 120,
  VnKV2MsgComp1LevelMeter = 121,
  VnKV2MsgComp2LevelMeter = 122,
  VnKV2MsgGateGainMeter = 123,
  VnKV2MsgComp1GainMeter = 124,
  VnKV2MsgComp2GainMeter = 125,
  VnKV2MsgOutputMeter = 126,
  VnKV2MsgLimiterMeter = 127,
  // data: float levels[31] at most; out: int* set to 1 when new levels were written, else 0.
  VnKV2MsgRtaRead = 130,
  // data: const VnRtaConfig*.
  VnKV2MsgRtaConfig = 131,
};
