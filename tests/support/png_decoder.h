#pragma once

// A reader of palette PNG files written apart from libpng (chunks, zlib and the five row filters
// by hand), so that tests check the pictures the front end writes against a second opinion.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
  std::vector<std::uint8_t> pixels;                  // one index per pixel, row after row
};

// None, with the reason in error, for anything but an 8-bit palette PNG with intact chunks.
std::optional<DecodedPng> DecodePalettePng(const std::string& bytes, std::string& error);

}  // namespace test_support
