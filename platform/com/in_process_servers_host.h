// Host face of the in-process servers: which modules COM holds loaded, and a look at every
// instance it creates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/com/com_types.h"

namespace com {

// The paths of the modules loaded by CoGetClassObject and not freed yet, in load order.
std::vector<std::string> LoadedServers();

// Called on the creating thread after each instance that CoCreateInstance made, with its
// class; an empty function stops it. A test plays an event that happens at that moment.
void SetInstanceCreatedHook(std::function<void(REFCLSID)> hook);

}  // namespace com
