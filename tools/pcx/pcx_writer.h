#pragma once

// Writes PCX pictures (manufacturer 10, run-length encoding), for authors who make an
// installation's introduction picture and for fixtures: every header field is the caller's, so
// that a picture can also be made to lie about itself.

#include <array>
#include <cstdint>
#include <vector>

namespace pcx {

struct Picture {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;
  std::uint8_t bits_per_pixel = 8;
  std::uint8_t planes = 1;
  std::uint16_t xmin = 0, ymin = 0;
  std::uint16_t width = 0, height = 0;  // written as xmax = xmin + width - 1, likewise ymax
  // Per plane; 0 writes the bytes the width needs, rounded up to an even number.
  std::uint16_t bytes_per_line = 0;
  std::array<std::uint8_t, 48> header_palette{};
  // When not empty (768 bytes), written after the image data behind the marker byte 12.
  std::vector<std::uint8_t> full_palette;
  // The decoded lines one after another, each holding its planes one after another; a line is
  // planes x bytes per line bytes.
  std::vector<std::uint8_t> lines;

  std::uint16_t line_bytes() const;  // per plane, as written
};

// The file: header, the lines run-length encoded line by line, and the full palette if any.
std::vector<std::uint8_t> Encode(const Picture& picture);

}  // namespace pcx
