/*
 * Scales a palette picture down to coloured half blocks and returns the terminal bytes that draw
 * it. FittedArea picks the size in columns and half cells, AverageColour reduces the pixels under
 * one half cell to a colour, and RenderPicture stacks two half cells in each character cell.
 */
#include "platform/frontend/picture_renderer.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform::frontend {

namespace {

constexpr char kUpperHalfBlock[] = "\xE2\x96\x80";  // U+2580

// A half cell is about square, so the 4:3 display is 4 columns to 3 half cells.
constexpr int kDisplayWidth = 4;
constexpr int kDisplayHeight = 3;

struct Area {
  int width = 0;   // columns
  int height = 0;  // half cells
};

// For a 320 x 200 image on 80 x 25 cells the width is the least of 80, 2 * 25 * 4 / 3 = 66 and
// 320, and the height the least of 50, (66 * 3 + 2) / 4 = 50 and 200. Adding half the divisor
// rounds the height to nearest.
Area FittedArea(const video::GraphicsImage& image, int columns, int rows) {
  int width = std::min({columns, 2 * rows * kDisplayWidth / kDisplayHeight, image.width});
  int height =
      std::min({2 * rows, (width * kDisplayHeight + kDisplayWidth / 2) / kDisplayWidth, image.height});
  return {std::max(width, 0), std::max(height, 0)};
}

// The average colour of the pixels that the half cell (x, y) of the area covers.
video::Rgb AverageColour(const video::GraphicsImage& image, Area area, int x, int y) {
  // Neighbours share their edges, so no pixel is skipped or counted twice: with 320 pixels on 66
  // columns, column 0 covers pixels 0 to 3 and column 1 pixels 4 to 8. The lower bound of one
  // pixel keeps count above zero.
  const int left = x * image.width / area.width;
  const int right = std::max(left + 1, (x + 1) * image.width / area.width);
  const int top = y * image.height / area.height;
  const int bottom = std::max(top + 1, (y + 1) * image.height / area.height);
  std::uint64_t red = 0, green = 0, blue = 0;
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      const std::uint8_t index = image.pixels[static_cast<std::size_t>(row * image.width + column)];
      // An index beyond the palette counts as black.
      const video::Rgb colour = index < image.palette.size() ? image.palette[index] : video::Rgb{};
      red += colour.red;
      green += colour.green;
      blue += colour.blue;
    }
  }
  const std::uint64_t count = static_cast<std::uint64_t>((right - left) * (bottom - top));
  return {static_cast<std::uint8_t>(red / count), static_cast<std::uint8_t>(green / count),
          static_cast<std::uint8_t>(blue / count)};
}

void AppendColour(std::string& out, const video::Rgb& colour) {
  out += std::to_string(colour.red) + ';' + std::to_string(colour.green) + ';' + std::to_string(colour.blue);
}

}  // namespace

std::string RenderPicture(const video::GraphicsImage& image, int columns, int rows) {
  // The attributes are reset before the clear, since many terminals erase with the current
  // background colour.
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  const Area area = FittedArea(image, columns, rows);
  if (area.width == 0 || area.height == 0) return out;
  // Rounded up, so an odd height still gets a row for its last half cell.
  const int cell_rows = (area.height + 1) / 2;
  const int first_column = (columns - area.width) / 2;
  const int first_row = (rows - cell_rows) / 2;
  for (int row = 0; row < cell_rows; ++row) {
    out += "\x1b[" + std::to_string(first_row + row + 1) + ';' + std::to_string(first_column + 1) + 'H';
    // Starts empty on each row, so the first cell sets its colours; after that they are sent only
    // when they change.
    std::optional<std::pair<video::Rgb, video::Rgb>> style;
    for (int column = 0; column < area.width; ++column) {
      const video::Rgb upper = AverageColour(image, area, column, 2 * row);
      // An odd last half cell has only its upper pixel; the lower half stays black.
      const video::Rgb lower =
          2 * row + 1 < area.height ? AverageColour(image, area, column, 2 * row + 1) : video::Rgb{};
      if (style != std::pair{upper, lower}) {
        out += "\x1b[38;2;";
        AppendColour(out, upper);
        out += ";48;2;";
        AppendColour(out, lower);
        out += 'm';
        style = std::pair{upper, lower};
      }
      out += kUpperHalfBlock;
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace platform::frontend
