// The names of the host controls of the parameters, one entry per parameter index: the long
// name, a 4-character and a 3-character name separated by line breaks, for control surfaces
// with short displays ("EQ1 Enable\nE1En\nE1e"). A null entry would stand for the effect's own
// parameter name. The long names are the effect's parameter names except four, which differ
// so that control surfaces tell them apart: "Kelva Output", "Kelva Enable", "Limit Enable"
// and "MAS SC". The control-surface page table refers to controls by these long names; the
// build makes it from this table (tools/pagetable), so a renamed control keeps its places.
#pragma once

inline constexpr int kRtasControlNameCount = 103;

// The master bypass's names (control 1): its long name and the one short form it has.
inline constexpr char kRtasBypassControlName[] = "Master Bypass\nBypass";

extern const char* const gRtasControlNames[kRtasControlNameCount];
