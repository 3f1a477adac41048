/*
 * Reads PCX data through a small buffer and works out how a picture fits a video mode.
 * ParsePcxHeader and ChoosePictureMode come first; a PictureReader is then built from their
 * results, and its SetUp must succeed before lines are decoded, since it sets the end of the data.
 * DecodePictureLine then pulls bytes one at a time through NextByte, which refills the buffer when
 * it runs out.
 */
#include "install/checks/picture_reader.h"

#include <algorithm>

#include "platform/video/graphics.h"

namespace install {

namespace {

// Both top bits set mark a run; the low six bits are its length, up to 63.
constexpr std::uint8_t kRunBits = 0xC0;
constexpr std::uint8_t kRunCount = 0x3F;

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// FFh shifted left to keep the first `bits` bits of a byte; all of it when bits is 0.
std::uint8_t KeepFirstBits(int bits) {
  // For 5 bits the shift is 3 and the cast drops the overflow, leaving F8h.
  return bits == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - bits));
}

}  // namespace

PcxHeader ParsePcxHeader(std::span<const std::uint8_t, kPcxHeaderBytes> bytes) {
  PcxHeader header;
  header.manufacturer = bytes[0];
  header.version = bytes[1];
  header.encoding = bytes[2];
  header.bits_per_pixel = bytes[3];
  header.xmin = Word(bytes, 4);
  header.ymin = Word(bytes, 6);
  header.xmax = Word(bytes, 8);
  header.ymax = Word(bytes, 10);
  std::copy_n(bytes.begin() + 16, kPcxHeaderPaletteBytes, header.palette.begin());
  header.planes = bytes[65];
  header.bytes_per_line = Word(bytes, 66);
  return header;
}

std::uint8_t ChoosePictureMode(const PcxHeader& header) {
  const int w = header.width();
  const int h = header.height();
  if (w <= 0 || h <= 0) return 0;
  // Rounds up to whole bytes: 13 pixels of 1 bit need 2. A line shorter than this would leave
  // DrawLine reading beyond its plane.
  const int needed = (w * header.bits_per_pixel + 7) / 8;
  if (header.bytes_per_line < needed || header.bytes_per_line > needed + kPcxLinePaddingBytes) return 0;
  // Packs depth and planes into one switch key, so 8 bits and 1 plane give 0801h.
  const int layout = header.bits_per_pixel << 8 | header.planes;
  switch (layout) {
    case 1 << 8 | 1:
      if (w <= 640 && h <= 200) return 6;
      if (w <= 640 && h <= 350) return 15;
      // The largest mode of its group also takes anything bigger, which is then cut at the screen
      // edge.
      return 17;
    case 2 << 8 | 1:
      return 4;
    case 1 << 8 | 4:
      if (w <= 320 && h <= 200) return 13;
      if (w <= 640 && h <= 200) return 14;
      if (w <= 640 && h <= 350) return 16;
      return 18;
    case 8 << 8 | 1:
      return 19;
    default:
      return 0;
  }
}

std::uint16_t ScreenBytesPerLine(std::uint8_t mode, int width) {
  switch (mode) {
    case platform::video::kCga4ColourMode:
      // Four pixels share a byte: a width of 10 takes 3 bytes, and LastByteMask gives F0h, keeping
      // the 2 pixels in the last one.
      return static_cast<std::uint16_t>((std::min(width, 320) + 3) / 4);
    case platform::video::k256ColourMode:
      return static_cast<std::uint16_t>(std::min(width, 320));
    default:
      return static_cast<std::uint16_t>((std::min(width, 640) + 7) / 8);
  }
}

std::uint8_t LastByteMask(std::uint8_t mode, int width) {
  switch (mode) {
    case platform::video::kCga4ColourMode:
      return KeepFirstBits(2 * (std::min(width, 320) % 4));
    case platform::video::k256ColourMode:
      return 0xFF;
    default:
      return KeepFirstBits(std::min(width, 640) % 8);
  }
}

PictureReader::PictureReader(PictureSource& file_in, const PcxHeader& header_in, std::uint8_t mode_in)
    : file(file_in),
      header(header_in),
      mode(mode_in),
      palette(header_in.palette.begin(), header_in.palette.end()) {}

bool PictureReader::SetUp() {
  bytes_per_line = ScreenBytesPerLine(mode, header.width());
  last_byte_mask = LastByteMask(mode, header.width());
  const std::optional<std::uint32_t> size = file.Size();
  if (!size) return false;
  data_end = *size;
  if (mode != platform::video::k256ColourMode || header.version != kPcxVersionFullPalette) return true;
  // The marker must lie after the header: a shorter file has no room for the palette.
  if (*size < kPcxHeaderBytes + 1 + kPcxFullPaletteBytes) return false;
  // With a 768-byte palette, a file of 10000 bytes has its marker at 9231 and the colours from
  // 9232 to the end.
  const std::uint32_t marker_at = *size - static_cast<std::uint32_t>(kPcxFullPaletteBytes + 1);
  std::array<std::uint8_t, 1 + kPcxFullPaletteBytes> tail{};
  if (!file.Seek(marker_at) || file.Read(tail) != tail.size()) return false;
  // Without the marker the short header palette stays, which LoadPicturePalette answers by leaving
  // the mode's own colours.
  if (tail[0] != kPcxPaletteMarker) return true;
  palette.assign(tail.begin() + 1, tail.end());
  // Keeps the palette from being decoded as pixels.
  data_end = marker_at;
  return true;
}

std::optional<std::uint8_t> PictureReader::NextByte() {
  if (chunk_used_ == chunk_filled_) {
    if (position_ >= data_end || !file.Seek(position_)) return std::nullopt;
    // A chunk stops at data_end even when the file goes on.
    const std::size_t wanted = std::min<std::size_t>(chunk_.size(), data_end - position_);
    chunk_filled_ = file.Read(std::span(chunk_).first(wanted));
    chunk_used_ = 0;
    position_ += static_cast<std::uint32_t>(chunk_filled_);
    if (chunk_filled_ == 0) return std::nullopt;
  }
  return chunk_[chunk_used_++];
}

bool DecodePictureLine(PictureReader& reader, std::span<std::uint8_t> buffer) {
  std::size_t stored = 0;
  while (stored < buffer.size()) {
    const std::optional<std::uint8_t> b = reader.NextByte();
    if (!b) return false;
    // Only bytes below C0h stand for themselves; a higher value has to be stored as a run of one,
    // C1h and then the value.
    if ((*b & kRunBits) != kRunBits) {
      buffer[stored++] = *b;
      continue;
    }
    const std::optional<std::uint8_t> value = reader.NextByte();
    if (!value) return false;
    // A run is cut at the end of the line and its rest dropped: with 8 of 10 bytes stored, C5h
    // fills 2. A count of 0 consumes the value byte and stores nothing.
    const std::size_t run = std::min<std::size_t>(*b & kRunCount, buffer.size() - stored);
    std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(stored), run, *value);
    stored += run;
  }
  return true;
}

}  // namespace install
