// A band-limit design: a gain times a cascade of second-order sections, each
// (1 + z1 z^-1 + z2 z^-2) / (1 + p1 z^-1 + p2 z^-2). Constant data shared by the audio path and
// the editor's response curve.
#pragma once

inline constexpr int kCascadeDesignMaxSections = 5;

struct VnCascadeSection {
  double z1, z2;  // zero pair
  double p1, p2;  // pole pair
};

struct VnCascadeDesign {
  int sections;  // 1 to kCascadeDesignMaxSections
  VnCascadeSection section[kCascadeDesignMaxSections];
  double gain;
};

// Passes the signal unchanged; a filter switched off runs this design.
inline constexpr VnCascadeDesign kIdentityCascadeDesign = {1, {{0.0, 0.0, 0.0, 0.0}}, 1.0};
