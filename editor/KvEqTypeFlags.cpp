/*
 * Looks up which knobs an EQ type lacks, answering 0 (lacks none) for any value outside the table.
 */
#include "editor/KvEqTypeFlags.h"

const int gKvEqTypeFlags[kKvEqTypeCount] = {0, 1, 1, 0, 0, 3, 3, 2, 2, 0, 0};

int KvEqTypeFlagsOf(int eqType) {
  return eqType >= 0 && eqType < kKvEqTypeCount ? gKvEqTypeFlags[eqType] : 0;
}
