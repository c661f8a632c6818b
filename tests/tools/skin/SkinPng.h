// Reads a generated PNG with its header fields, for the image generator's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SkinPng {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows top first

  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  int Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// false when the file is missing or not an image libpng reads.
bool ReadSkinPng(const std::string& path, SkinPng* out);
