// Class identifiers as registry text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
#pragma once

#include "platform/com/com_types.h"

// Writes the 38 characters and a terminator; answers 39, or 0 when text is null or size < 39.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
