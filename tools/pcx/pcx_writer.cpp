/*
 * Builds a picture file in one byte vector: a zeroed header filled in at fixed offsets, the pixel
 * lines compressed one at a time, then the optional palette. line_bytes() supplies both the header
 * field and the step through the pixel data, so the two agree.
 */
#include "tools/pcx/pcx_writer.h"

#include <algorithm>
#include <cstddef>

namespace pcx {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint8_t kRunBits = 0xC0;
constexpr std::size_t kLongestRun = 0x3F;
constexpr std::uint8_t kPaletteMarker = 12;

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Runs never cross the end of a line, as readers expect.
void EncodeLine(std::vector<std::uint8_t>& out, const std::uint8_t* line, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    std::size_t run = 1;
    while (at + run < size && run < kLongestRun && line[at + run] == line[at]) ++run;
    // A byte with both top bits set would be read as a run count, so even a single one gets a
    // count: C5 becomes C1 C5, while three 07 become C3 07.
    if (run > 1 || (line[at] & kRunBits) == kRunBits)
      out.push_back(static_cast<std::uint8_t>(kRunBits | run));
    out.push_back(line[at]);
    at += run;
  }
}

}  // namespace

std::uint16_t Picture::line_bytes() const {
  if (bytes_per_line != 0) return bytes_per_line;
  // Width 17 at 1 bit needs (17 + 7) / 8 = 3 bytes, which the next line rounds up to 4.
  const unsigned needed = (static_cast<unsigned>(width) * bits_per_pixel + 7) / 8;
  return static_cast<std::uint16_t>((needed + 1) & ~1u);
}

std::vector<std::uint8_t> Encode(const Picture& picture) {
  std::vector<std::uint8_t> out(kHeaderBytes, 0);
  out[0] = picture.manufacturer;
  out[1] = picture.version;
  out[2] = picture.encoding;
  out[3] = picture.bits_per_pixel;
  PutWord(out, 4, picture.xmin);
  PutWord(out, 6, picture.ymin);
  PutWord(out, 8, static_cast<std::uint16_t>(picture.xmin + picture.width - 1));
  PutWord(out, 10, static_cast<std::uint16_t>(picture.ymin + picture.height - 1));
  std::copy(picture.header_palette.begin(), picture.header_palette.end(), out.begin() + 16);
  out[65] = picture.planes;
  PutWord(out, 66, picture.line_bytes());
  const std::size_t line = static_cast<std::size_t>(picture.planes) * picture.line_bytes();
  // With a line length of 0 the loop would never advance, hence the test; a short last line is
  // encoded at the length it has.
  for (std::size_t at = 0; line != 0 && at < picture.lines.size(); at += line) {
    EncodeLine(out, picture.lines.data() + at, std::min(line, picture.lines.size() - at));
  }
  if (!picture.full_palette.empty()) {
    out.push_back(kPaletteMarker);
    out.insert(out.end(), picture.full_palette.begin(), picture.full_palette.end());
  }
  return out;
}

}  // namespace pcx
