// A function of a positive detector value sampled on an octave grid, so that a gain computer
// costs one lookup with linear interpolation per frame instead of a logarithm, a curve
// evaluation and a power. The row and the position inside it come straight from the float's
// exponent and significand.
//
// Create, fill and free on any thread but not while the audio thread looks up; lookups never
// allocate.
#pragma once

#include "effect/dsp/FxOwner.h"

struct DynGainTablePoint {
  float value;  // f at this point
  float delta;  // f at the next point minus value
};

struct DynGainTable {
  int octaveCount;           // octavesBelow + octavesAbove
  DynGainTablePoint** rows;  // one row of pointsPerOctave points per octave
  int octavesBelow;          // rows below 1.0: the first row starts at 2^-octavesBelow
  int octavesAbove;
  int pointsPerOctave;
};

using DynGainTableFunc = float (*)(float x, void* context);

// Rows start zeroed. Null when an allocation fails or the layout is out of range
// (octavesBelow 0..125, octavesAbove 0..128, at least one octave, 1..4096 points per octave).
DynGainTable* NewDynGainTable(int octavesBelow, int octavesAbove, int pointsPerOctave);
void FreeDynGainTable(DynGainTable* table);
using DynGainTablePtr = FxOwner<DynGainTable, FreeDynGainTable>;
void DynGainTableFill(DynGainTable* table, DynGainTableFunc f, void* context);
// f(x) by linear interpolation; below the first row it gives f at the bottom of the table,
// at or above the top (and for infinity) f at the top. Negative values and NaN count as 0.
float DynGainTableLookup(const DynGainTable* table, float x);
// DynGainTableLookup over n values in place, in one call.
void DynGainTableLookupBlock(const DynGainTable* table, float* values, int n);
