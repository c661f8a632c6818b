// The units of continuous controls: what a host display shows for a value in units, and the
// metric prefixes the library writes before a unit ("12.5 ms", "2.40 kHz").
#pragma once

#include "platform/protools/CPluginControl_Linear.h"

// One metric prefix: the power of ten it stands for, its symbol and its name.
struct PtMetricPrefix {
  int exponent;
  const char* symbol;
  const char* name;
};

// The prefixes a unit may use, in rising order of exponent.
struct PtMetricPrefixTables {
  const PtMetricPrefix* prefixes;
  int count;
};

// The library's tables: nano to mega, in steps of a thousand ("u" stands for micro).
extern const PtMetricPrefixTables gPtMetricPrefixes;

// Writes value with three significant digits and the prefix whose power of ten is the largest
// one not above the value (the smallest prefix for smaller values, none for 0), then unit:
// "2.00 ms", "100 us", "1.00 s". Cut to size - 1 characters and terminated.
void PtFormatWithPrefix(double value, const char* unit, const PtMetricPrefixTables* prefixes, char* text, int size);

// Percent: "50.0%". Percentages take no prefix.
class CPluginControl_Percent : public virtual CPluginControl_Continuous {
 public:
  CPluginControl_Percent(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                         int flags, const PtMetricPrefixTables* prefixes);
  void FormatUnits(double units, char* text, int size) const override;
};

// Time, in milliseconds: shown in seconds with a prefix.
class CPluginControl_Time : public virtual CPluginControl_Continuous {
 public:
  CPluginControl_Time(OSType id, const char* name, double min, double max, double step, double defaultUnits, int flags,
                      const PtMetricPrefixTables* prefixes);
  void FormatUnits(double units, char* text, int size) const override;

 private:
  const PtMetricPrefixTables* prefixes_;
};

// Level, in decibels: "-6.0 dB". Decibels take no prefix.
class CPluginControl_Level : public virtual CPluginControl_Continuous {
 public:
  CPluginControl_Level(OSType id, const char* name, double min, double max, double step, double defaultUnits, int flags,
                       const PtMetricPrefixTables* prefixes);
  void FormatUnits(double units, char* text, int size) const override;
};

// Frequency, in hertz, with the library's prefixes: "200 Hz", "2.40 kHz".
class CPluginControl_Frequency : public virtual CPluginControl_Continuous {
 public:
  CPluginControl_Frequency(OSType id, const char* name, double min, double max, double step, double defaultUnits,
                           int flags);
  void FormatUnits(double units, char* text, int size) const override;
};
