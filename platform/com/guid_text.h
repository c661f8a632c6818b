// Class identifiers as registry text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
#pragma once

#include "platform/com/com_types.h"

#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)

// Writes the 38 characters and a terminator; answers 39, or 0 when text is null or size < 39.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
// Reads the braced form (hexadecimal digits in either case); CO_E_CLASSSTRING for any other
// text, E_POINTER for null arguments.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
