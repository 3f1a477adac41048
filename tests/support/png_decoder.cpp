/*
 * Decodes a palette PNG held in memory. The chunk loop checks each chunk's bounds and CRC, takes
 * the size and palette, and gathers the compressed data until IEND. zlib then inflates the data in
 * one go, and the row filters are undone from top to bottom, since a row may depend on the
 * finished row above it.
 */
#include "tests/support/png_decoder.h"

#include <zlib.h>

#include <cstdlib>

namespace test_support {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
// The array also holds the literal's closing null, which must stay out of the comparison.
constexpr std::size_t kSignatureBytes = 8;

// The caller makes sure that four bytes exist at this offset. The casts to unsigned stop bytes
// from 0x80 up from extending their sign; 00 00 01 40 gives 320.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(
      static_cast<std::uint8_t>(bytes[at]) << 24 | static_cast<std::uint8_t>(bytes[at + 1]) << 16 |
      static_cast<std::uint8_t>(bytes[at + 2]) << 8 | static_cast<std::uint8_t>(bytes[at + 3]));
}

// Picks the neighbour closest to left + up - up_left; ties go to left, then up. For 10, 20 and 12
// the estimate is 18, the distances are 8, 2 and 6, and the result is 20.
std::uint8_t Paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(to_up <= to_up_left ? up : up_left);
}

}  // namespace

std::optional<DecodedPng> DecodePalettePng(const std::string& bytes, std::string& error) {
  if (bytes.compare(0, kSignatureBytes, kSignature, kSignatureBytes) != 0) {
    error = "no PNG signature";
    return std::nullopt;
  }
  DecodedPng png;
  std::string compressed;
  bool ended = false;
  for (std::size_t at = kSignatureBytes; !ended;) {
    // 12 bytes is the smallest chunk: length, type and CRC of four bytes each, with no data.
    if (at + 12 > bytes.size()) {
      error = "a chunk runs past the end";
      return std::nullopt;
    }
    const std::uint32_t length = BigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) {
      error = "chunk " + type + " runs past the end";
      return std::nullopt;
    }
    const std::string data = bytes.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the size length + 4.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), static_cast<uInt>(length + 4)));
    if (crc != BigEndian(bytes, at + 8 + length)) {
      error = "bad CRC in chunk " + type;
      return std::nullopt;
    }
    if (type == "IHDR") {
      png.width = static_cast<int>(BigEndian(data, 0));
      png.height = static_cast<int>(BigEndian(data, 4));
      // These bytes are the bit depth, the colour type (3 is palette) and the interlace method.
      if (data[8] != 8 || data[9] != 3 || data[12] != 0) {
        error = "not an 8-bit palette picture without interlacing";
        return std::nullopt;
      }
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 2 < data.size(); i += 3) {
        png.palette.push_back({static_cast<std::uint8_t>(data[i]), static_cast<std::uint8_t>(data[i + 1]),
                               static_cast<std::uint8_t>(data[i + 2])});
      }
    } else if (type == "IDAT") {
      // The IDAT chunks form one zlib stream that may be split at any byte, so they are joined
      // before inflating.
      compressed += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(png.width);
  // Each row is a filter byte followed by one index per pixel: 320 x 200 needs 321 * 200 = 64200
  // bytes.
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(png.height));
  uLongf raw_size = static_cast<uLongf>(raw.size());
  // Too much data makes uncompress fail; too little shows in raw_size.
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      raw_size != raw.size()) {
    error = "the image data do not inflate to the picture's size";
    return std::nullopt;
  }
  png.pixels.resize(stride * static_cast<std::size_t>(png.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(png.height); ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &png.pixels[y * stride];
    // Filters predict from decoded pixels, so the row above is taken from the output and not from
    // raw. Neighbours outside the picture count as 0.
    const std::uint8_t* up = y == 0 ? nullptr : out - stride;
    for (std::size_t x = 0; x < stride; ++x) {
      const int left = x == 0 ? 0 : out[x - 1];
      const int above = up == nullptr ? 0 : up[x];
      const int above_left = x == 0 || up == nullptr ? 0 : up[x - 1];
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = above;
          break;
        case 3:
          // The sum is made in int and does not wrap at 256: 200 and 101 give 150.
          predicted = (left + above) / 2;
          break;
        case 4:
          predicted = Paeth(left, above, above_left);
          break;
        default:
          error = "unknown row filter " + std::to_string(filter);
          return std::nullopt;
      }
      // The addition is modulo 256: 250 plus a prediction of 10 gives 4.
      out[x] = static_cast<std::uint8_t>(in[x] + predicted);
    }
  }
  return png;
}

}  // namespace test_support
