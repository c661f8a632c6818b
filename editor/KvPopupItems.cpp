/*
 * Holds the menu texts the popup selectors show, each array indexed by item position.
 */
#include "editor/KvPopupItems.h"

// Item 3 "Resonant Low Shelf" stands for EQ type 9 and item 5 "Vintage Low Shelf" for type 3, by
// the header's value table.
const char* const gKvEqTypeItems[kKvEqTypeItemCount] = {
    "Parametric",         "Low shelf", "High Shelf", "Resonant Low Shelf", "Resonant High Shelf",
    "Vintage Low Shelf", "Vintage High Shelf", "Lowpass", "Highpass", "Notch", "Bandpass",
};
// The gate offers only the first two items, the compressors all five.
const char* const gKvModeItems[kKvModeItemCount] = {"Clean Peak", "Clean RMS", "Vintage Peak", "Vintage RMS",
                                                    "Vintage Warm"};
const char* const gKvScModeItems[kKvScModeItemCount] = {
    "Off", "Internal EQ", "Internal EQ Compare", "Internal EQ Invert", "External EQ", "External EQ Compare",
    "External EQ Invert",
};
const char* const gKvKneeItems[kKvKneeItemCount] = {"Soft", "Medium", "Hard"};
const char* const gKvLookItems[kKvLookItemCount] = {"Off", "1 ms", "2 ms", "5 ms"};
