// The DirectShow base classes' API face: what a filter includes.
#pragma once

#include "platform/directshow/CBaseAllocator.h"
#include "platform/directshow/CBaseFilter.h"
#include "platform/directshow/CBaseInputPin.h"
#include "platform/directshow/CBaseOutputPin.h"
#include "platform/directshow/CBasePin.h"
#include "platform/directshow/CCritSec.h"
#include "platform/directshow/CMediaSample.h"
#include "platform/directshow/CMediaType.h"
#include "platform/directshow/CPersistStream.h"
#include "platform/directshow/CPosPassThru.h"
#include "platform/directshow/CUnknown.h"
#include "platform/directshow/dshow_interfaces.h"
#include "platform/directshow/dshow_types.h"
