#include "platform/frontend/picture_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::frontend {
namespace {

constexpr char kHalfBlock[] = "\xE2\x96\x80";

// Colour 1 above row split, colour 2 from it down; colour 0 is unused.
video::GraphicsImage TwoBands(int width, int height, int split) {
  video::GraphicsImage image;
  image.width = width;
  image.height = height;
  image.palette = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < height; ++y) image.pixels.insert(image.pixels.end(), width, y < split ? 1 : 2);
  return image;
}

std::string CellAt(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

TEST(PictureRenderer, HalfBlocksCarryTwoPixelRowsIn24BitColour) {
  // 320 x 200 on 80 x 25: 4:3 in half cells is 66 columns by 50 half cells, so 25 rows from
  // column 8; the bands meet in the middle of row 13 (half cells 24 and 25).
  const std::string out = RenderPicture(TwoBands(320, 200, 100), 80, 25);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[?25l", 0), 0u);
  EXPECT_EQ(Count(out, kHalfBlock), 66 * 25);
  EXPECT_NE(out.find(CellAt(1, 8) + "\x1b[38;2;255;0;0;48;2;255;0;0m" + kHalfBlock), std::string::npos);
  EXPECT_NE(out.find(CellAt(13, 8) + "\x1b[38;2;255;0;0;48;2;0;0;255m" + kHalfBlock), std::string::npos);
  EXPECT_NE(out.find(CellAt(25, 8) + "\x1b[38;2;0;0;255;48;2;0;0;255m" + kHalfBlock), std::string::npos);
  EXPECT_EQ(out.find(CellAt(26, 8)), std::string::npos);
  // One colour change a row: the style is sent once for a run of equal cells.
  EXPECT_EQ(Count(out, "\x1b[38;2;"), 25);
}

TEST(PictureRenderer, ScaledDownCellsAverageTheirPixels) {
  video::GraphicsImage image = TwoBands(640, 480, 0);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) image.pixels[y * 640 + x] = (x + y) % 2 == 0 ? 0 : 3;  // black and white
  }
  const std::string out = RenderPicture(image, 80, 25);
  EXPECT_NE(out.find("\x1b[38;2;127;127;127;48;2;127;127;127m"), std::string::npos);
  EXPECT_EQ(out.find("255;255;255"), std::string::npos);
}

TEST(PictureRenderer, FitsTheTerminalAndNeverScalesUp) {
  static const struct {
    int width, height, columns, rows;
    int drawn_columns, drawn_rows, first_column, first_row;
  } kCases[] = {
      {640, 480, 80, 25, 66, 25, 8, 1},    // the height limits
      {640, 350, 200, 30, 80, 30, 61, 1},  // 80 columns by 60 half cells
      {320, 200, 40, 50, 40, 15, 1, 18},   // the width limits
      {8, 6, 80, 25, 8, 3, 37, 12},        // a tiny picture stays as it is
  };
  for (const auto& c : kCases) {
    const std::string out = RenderPicture(TwoBands(c.width, c.height, 0), c.columns, c.rows);
    EXPECT_EQ(Count(out, kHalfBlock), c.drawn_columns * c.drawn_rows)
        << c.width << "x" << c.height << " on " << c.columns << "x" << c.rows;
    EXPECT_NE(out.find(CellAt(c.first_row, c.first_column) + "\x1b[38;2;"), std::string::npos)
        << c.width << "x" << c.height << " on " << c.columns << "x" << c.rows;
  }
}

}  // namespace
}  // namespace platform::frontend
