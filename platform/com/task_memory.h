// The COM task allocator: blocks that cross an interface (a media type's format block, a
// property-page list, a page title) are allocated here by one side and freed by the other.
#pragma once

#include "platform/com/objidl.h"

void* CoTaskMemAlloc(size_t size);
void* CoTaskMemRealloc(void* block, size_t size);
void CoTaskMemFree(void* block);
// The task allocator's IMalloc (with a reference); the context must be 1 (MEMCTX_TASK).
HRESULT CoGetMalloc(DWORD context, IMalloc** allocator);
