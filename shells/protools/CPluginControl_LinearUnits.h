// The shell's continuous host controls: the library's linear taper joined with one of its
// units. The taper maps the control's 32-bit value to the parameter's units and back; the unit
// gives the host's display text.
#pragma once

#include "platform/protools/CPluginControl_Units.h"

class CPluginControl_LinearPercent : public CPluginControl_Linear, public CPluginControl_Percent {
 public:
  CPluginControl_LinearPercent(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                               int flags, const PtMetricPrefixTables* prefixes);
};

class CPluginControl_LinearTime : public CPluginControl_Linear, public CPluginControl_Time {
 public:
  CPluginControl_LinearTime(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                            int flags, const PtMetricPrefixTables* prefixes);
};

class CPluginControl_LinearLevel : public CPluginControl_Linear, public CPluginControl_Level {
 public:
  CPluginControl_LinearLevel(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                             int flags, const PtMetricPrefixTables* prefixes);
};

class CPluginControl_LinearFrequency : public CPluginControl_Linear, public CPluginControl_Frequency {
 public:
  CPluginControl_LinearFrequency(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                                 int flags);
};
