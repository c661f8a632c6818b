// The DirectX module's class-factory table and filter setup data, filled from the product
// descriptor of the module's plug-in object: entry 0 the filter, entry 1 its property page,
// both named by the descriptor's filter name; the filter registers with merit
// MERIT_DO_NOT_USE (graph building never inserts it by itself) and an audio input and output.
#pragma once

#include "platform/directshow/dshow.h"

extern AMOVIESETUP_FILTER gFilterSetup;

// Fills g_Templates and gFilterSetup. A static initialiser calls it; the module's load hook
// calls it again before the base classes read the tables.
void DxFillModuleTables();

// The load and unload routine of the filter's template: at load, the module handle the base
// classes keep becomes gModuleInstance.
void FilterModuleInit(BOOL loading, const CLSID* clsid);
