// Chooses the band-limit design table entry for a frequency. Any thread (the editor draws the
// same entry the audio path runs).
#pragma once

// The grid entry nearest to 2 * freq / sampleRate (computed in single precision, as the grid
// is), the lower entry on an exact tie; 0 at or below the first entry, 146 at or above the last.
int BandLimitIndex(float freq, float sampleRate);
