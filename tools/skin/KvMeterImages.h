// The lit meter strips. Each strip is as large as its bar view and shows the bar fully lit; the
// bars copy the lit span from it over the unlit track the panel draws. One edge column (row for
// the horizontal strips) carries a marker per step, so the lit length reads from a screenshot.
#pragma once

#include "tools/skin/KvCanvas.h"
#include "tools/skin/KvSkinCatalog.h"

// Paints a meter strip with its markers; false when image is not one.
bool KvPaintMeterImage(const KvSkinImage& image, KvCanvas* canvas);
