#include "tests/support/TestPlugin.h"

#include "effect/KelvarineDesc.h"

namespace {
TestPluginC gTestPlugin(&gKelvarineDesc);
}  // namespace

// Weak, so that the product's own definition wins wherever a test program links it.
extern __attribute__((weak)) VnPluginC* const gPlugin = &gTestPlugin;
