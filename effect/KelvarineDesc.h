// The product descriptor of Kelvarine 5 and the tables it points at. Constant data.
#pragma once

#include "common/VnProductDesc.h"

extern const VnProductDesc gKelvarineDesc;
extern const VnProductInfo gKelvarineInfo;
