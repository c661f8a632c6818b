// Reads a PNG file back into 0x00RRGGBB pixels, for tests of saved screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // rows top first
};

// false when the file is missing or not a PNG libpng can decode.
bool ReadPngFile(const std::string& path, PngPixels* out);
