// Draws the sample's introduction picture, a diskette before an evening sky, and writes it as a
// 320 x 200 PCX picture of 256 colours with its palette. Argument: the file to write.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/pcx/pcx_writer.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The sky takes palette indices 0 to 99 and the object colours follow from 100 (kBody) to 105
// (kHole), so changing this count moves them all; the sum must stay within the 256 palette
// entries.
constexpr int kSkyColours = 100;
enum Colour : std::uint8_t { kBody = kSkyColours, kShutter, kLabel, kLabelLine, kShadow, kHole };

struct Box {
  int left, top, right, bottom;  // inclusive
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The first box that holds the pixel decides its colour, so the tests run from the front of the
// drawing to the back. The shadow box overlaps the disk and is tested after it, which leaves a
// strip six pixels wide on the right and at the bottom.
std::uint8_t PixelAt(int x, int y) {
  static constexpr Box kDisk{110, 40, 210, 150};
  static constexpr Box kShadowBox{116, 46, 216, 156};
  static constexpr Box kShutterBox{135, 40, 185, 80};
  static constexpr Box kShutterSlot{170, 46, 178, 74};
  static constexpr Box kLabelBox{122, 92, 198, 146};
  static constexpr Box kHoleBox{114, 44, 120, 50};
  if (kDisk.Holds(x, y)) {
    if (kHoleBox.Holds(x, y)) return kHole;
    // The slot lies inside the shutter box and would vanish if the shutter were tested first.
    if (kShutterSlot.Holds(x, y)) return kHole;
    if (kShutterBox.Holds(x, y)) return kShutter;
    // Every tenth label row is a line: 101, 111, 121, 131 and 141. Lines start at column 127,
    // leaving a plain margin of five columns.
    if (kLabelBox.Holds(x, y))
      return (y - kLabelBox.top) % 10 == 9 && x > kLabelBox.left + 4 ? kLabelLine : kLabel;
    return kBody;
  }
  if (kShadowBox.Holds(x, y)) return kShadow;
  // Multiplying before dividing keeps the integer result from collapsing to 0: row 199 gives 19900
  // / 200 = 99, the last sky index.
  return static_cast<std::uint8_t>(y * kSkyColours / kHeight);
}

std::vector<std::uint8_t> Palette() {
  std::vector<std::uint8_t> palette(768, 0);
  const auto set = [&](int index, int red, int green, int blue) {
    palette[3 * index] = static_cast<std::uint8_t>(red);
    palette[3 * index + 1] = static_cast<std::uint8_t>(green);
    palette[3 * index + 2] = static_cast<std::uint8_t>(blue);
  };
  // From a deep blue at the top to an orange glow at the horizon.
  for (int i = 0; i < kSkyColours; ++i)
    set(i, 10 + i * 240 / kSkyColours, 20 + i * 120 / kSkyColours, 90 - i * 60 / kSkyColours);
  set(kBody, 40, 44, 52);
  set(kShutter, 200, 204, 212);
  set(kLabel, 250, 250, 240);
  set(kLabelLine, 120, 140, 200);
  set(kShadow, 20, 16, 30);
  set(kHole, 8, 8, 12);
  return palette;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-intro-picture FILE.PCX\n");
    return 2;
  }
  pcx::Picture picture;
  picture.width = kWidth;
  picture.height = kHeight;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture.lines.push_back(PixelAt(x, y));
  }
  picture.full_palette = Palette();
  const std::vector<std::uint8_t> bytes = pcx::Encode(picture);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  // A short write is only remembered here, because the file must be closed either way; fclose
  // flushes buffered bytes and can fail itself, so both results count.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
