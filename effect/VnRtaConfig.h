// What feeds the analyser: the main signal before or after the EQ, or one dynamics section's
// side chain. The editor sends it to the effect; the channel strip keeps it.
#pragma once

struct VnRtaConfig {
  int enable;           // the analyser runs
  int pre;              // 1 taps before the EQ (or before a side-chain filter), 0 after it
  int sideChainTarget;  // 0 the main signal; 1, 2, 3 the Gate's, Comp1's or Comp2's side chain
};
