// The COM API face: what product code includes. The host faces (*_host.h) are for tests and
// simulated hosts only.
#pragma once

#include "platform/com/com_types.h"
#include "platform/com/guid_text.h"
#include "platform/com/in_process_servers.h"
#include "platform/com/objidl.h"
#include "platform/com/ocidl.h"
#include "platform/com/task_memory.h"
#include "platform/com/text_conversion.h"
#include "platform/com/unknwn.h"
