/*
 * Builds each linear unit control by handing the same id, name, range, step, default and flags to
 * the shared continuous base and to both parents. The metric prefix tables go only to the percent,
 * time and level units; frequency takes none.
 */
#include "shells/protools/CPluginControl_LinearUnits.h"

// The shared continuous base is virtual, so each of these builds it itself.

CPluginControl_LinearPercent::CPluginControl_LinearPercent(OSType id, const char* name, double min, double max,
                                                           double step, double defaultUnits, int flags,
                                                           const PtMetricPrefixTables* prefixes)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Linear(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Percent(id, name, min, max, step, defaultUnits, flags, prefixes) {}

// Only the most-derived class's initialiser of the virtual CPluginControl_Continuous base runs;
// the Linear and Time constructors' initialisers of that base are skipped. The argument lists must
// therefore agree for the parents to see the values the base holds.
CPluginControl_LinearTime::CPluginControl_LinearTime(OSType id, const char* name, double min, double max, double step,
                                                     double defaultUnits, int flags,
                                                     const PtMetricPrefixTables* prefixes)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Linear(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Time(id, name, min, max, step, defaultUnits, flags, prefixes) {}

// Only the unit base differs from the two constructors above; the argument order is the same.
CPluginControl_LinearLevel::CPluginControl_LinearLevel(OSType id, const char* name, double min, double max, double step,
                                                       double defaultUnits, int flags,
                                                       const PtMetricPrefixTables* prefixes)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Linear(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Level(id, name, min, max, step, defaultUnits, flags, prefixes) {}

// Frequency takes no prefix tables, so this constructor has one parameter fewer than the other
// three.
CPluginControl_LinearFrequency::CPluginControl_LinearFrequency(OSType id, const char* name, double min, double max,
                                                               double step, double defaultUnits, int flags)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Linear(id, name, min, max, step, defaultUnits, flags),
      CPluginControl_Frequency(id, name, min, max, step, defaultUnits, flags) {}
