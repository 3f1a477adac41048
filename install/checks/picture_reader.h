#pragma once

// The reading side of the introduction picture: a PCX file (manufacturer 10, run-length encoding)
// in one of four colour layouts, its header, the mode that shows it and its lines. Everything is
// checked against the file's real size, so a truncated or hostile file is refused or cut and no
// read or write leaves a buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace install {

inline constexpr std::size_t kPcxHeaderBytes = 128;
inline constexpr std::size_t kPcxHeaderPaletteBytes = 48;
inline constexpr std::size_t kPcxFullPaletteBytes = 768;
inline constexpr std::uint8_t kPcxManufacturer = 10;
inline constexpr std::uint8_t kPcxRunLength = 1;
inline constexpr std::uint8_t kPcxVersionWithoutPalette = 3;
inline constexpr std::uint8_t kPcxVersionFullPalette = 5;
inline constexpr std::uint8_t kPcxPaletteMarker = 12;

// The picture's bytes as DrawPicture reads them: the file on a DOS drive, or bytes in memory.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Up to buffer.size() bytes from the current position on; fewer at the end, 0 after it or on
  // an error.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  // False when the offset cannot be reached.
  virtual bool Seek(std::uint32_t offset) = 0;
  virtual std::optional<std::uint32_t> Size() = 0;
};

struct PcxHeader {
  std::uint8_t manufacturer = 0;
  std::uint8_t version = 0;
  std::uint8_t encoding = 0;
  std::uint8_t bits_per_pixel = 0;
  std::uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::array<std::uint8_t, kPcxHeaderPaletteBytes> palette{};
  std::uint8_t planes = 0;
  std::uint16_t bytes_per_line = 0;  // per plane, in the file

  // xmax - xmin + 1 and ymax - ymin + 1; 0 or less when the corners are the wrong way round.
  int width() const { return xmax - xmin + 1; }
  int height() const { return ymax - ymin + 1; }
};

PcxHeader ParsePcxHeader(std::span<const std::uint8_t, kPcxHeaderBytes> bytes);

// The BIOS mode for the picture by its bits per pixel and planes (1+1: 6, 15 or 17 by size; 2+1:
// 4; 1+4: 13, 14, 16 or 18 by size; 8+1: 19), or 0 when it cannot be shown: another layout,
// corners the wrong way round, or lines in the file (bytes per line) shorter than the width needs
// or more than kPcxLinePaddingBytes longer.
inline constexpr int kPcxLinePaddingBytes = 8;
std::uint8_t ChoosePictureMode(const PcxHeader& header);

// The bytes per line (and plane) that the mode's screen takes from a picture of that width.
std::uint16_t ScreenBytesPerLine(std::uint8_t mode, int width);
// The mask for the last of those bytes, keeping only the pixels of the picture (FFh when they
// fill it).
std::uint8_t LastByteMask(std::uint8_t mode, int width);

// The state of one picture while it is drawn.
struct PictureReader {
  PictureReader(PictureSource& file_in, const PcxHeader& header_in, std::uint8_t mode_in);

  // The mode's reader set-up: screen bytes and mask; for mode 19 of version 5 the 768-byte palette
  // when the byte 769 from the end is 12 (the image data then end before it). False when the file
  // is too short to hold that byte after the header, or it cannot be read.
  bool SetUp();
  // The next byte of the image data; none at their end.
  std::optional<std::uint8_t> NextByte();

  PictureSource& file;
  PcxHeader header;
  std::uint8_t mode;
  std::vector<std::uint8_t> palette;  // 48 bytes of the header, or the 768 read from the end
  std::uint16_t bytes_per_line = 0;   // on the screen, per plane
  std::uint8_t last_byte_mask = 0xFF;
  std::uint32_t data_end = 0;  // file offset where the image data end

 private:
  std::array<std::uint8_t, 4096> chunk_{};
  std::size_t chunk_used_ = 0;
  std::size_t chunk_filled_ = 0;
  std::uint32_t position_ = kPcxHeaderBytes;  // file offset of chunk_[chunk_filled_]
};

// Fills buffer with one decoded line (all planes): a byte with both top bits set repeats the next
// byte (its low six bits) times, any other byte stands for itself; a run that would cross the end
// of the line is cut there. False when the data end first.
bool DecodePictureLine(PictureReader& reader, std::span<std::uint8_t> buffer);

}  // namespace install
