// A row of an editor layout table: an id, a text naming the kind of element ("Knob",
// "Value", "Button"...; descriptive only) and the element's rect. Tables are static data.
#pragma once

#include "gui/CwRect.h"

struct CwLayoutEntry {
  int id;
  const char* name;
  CwRect rect;
};

// The first entry of table with that id, or null (also for a null table or a count <= 0).
CwLayoutEntry* CwFindLayoutEntry(int id, CwLayoutEntry* table, int count);
