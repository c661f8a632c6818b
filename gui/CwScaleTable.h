// A piecewise-linear lookup from an input value to an output: the meter bars map a level to
// a 0..1 position with it. Points are {out, in}, output first, in ascending order of in;
// inputs outside the table give the output of the nearest end point.
#pragma once

struct CwScalePoint {
  float out;
  float in;
};

class CwScaleTable {
 public:
  // The table reads points (not owned, count entries) until the next Init.
  void Init(const CwScalePoint* points, int count);
  // 0 for an empty table.
  float Lookup(float in) const;

  const CwScalePoint* points = nullptr;
  int count = 0;
};
