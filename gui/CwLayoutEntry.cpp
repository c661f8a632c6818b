/*
 * A linear search returning the first row whose id matches.
 */
#include "gui/CwLayoutEntry.h"

CwLayoutEntry* CwFindLayoutEntry(int id, CwLayoutEntry* table, int count) {
  if (!table) return nullptr;
  for (int i = 0; i < count; ++i)
    if (table[i].id == id) return &table[i];
  return nullptr;
}
