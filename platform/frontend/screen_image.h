#pragma once

// A copy of what the screen shows at one moment: cells, cursor and the attribute meaning (blink or
// bright backgrounds, monochrome), or in a graphics mode the picture, with blank cells and no
// cursor. Front ends compare and draw these; tests build small ones.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/video/video.h"

namespace platform::frontend {

struct ScreenImage {
  ScreenImage(int columns, int rows);
  static ScreenImage Of(const video::Video& video);

  const video::Cell& At(int column, int row) const { return cells[row * columns + column]; }
  video::Cell& At(int column, int row) { return cells[row * columns + column]; }
  bool cursor_hidden() const { return (cursor_shape & video::kCursorHidden) != 0; }

  int columns;
  int rows;
  std::vector<video::Cell> cells;  // row after row
  int cursor_column = 0;           // 0-based
  int cursor_row = 0;
  std::uint16_t cursor_shape = 0x0607;
  bool blink = true;  // attribute bit 7 blinks; otherwise it brightens the background
  bool monochrome = false;
  std::optional<video::GraphicsImage> picture;  // set in a graphics mode

  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;
};

}  // namespace platform::frontend
