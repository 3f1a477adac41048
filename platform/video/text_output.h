#pragma once

// The text output library that install draws with (text window, colours, clear, position, write,
// scroll, cursor shape, video configuration). Positions are 1-based; inside a window they are
// relative to it. A position outside the window is clamped to its last row or column; with line
// wrapping off, output beyond the window's right edge is dropped. The hardware cursor follows the
// text position.

#include <cstdint>
#include <string_view>

#include "platform/video/video.h"

namespace platform::video {

struct TextWindow {
  int left = 1, top = 1, right = kColumns, bottom = kRows;  // screen coordinates, inclusive
};

struct VideoConfig {
  Adapter adapter;
  bool monochrome;
  int columns, rows;
  std::uint8_t mode;
};

class TextOutput {
 public:
  explicit TextOutput(Video& video);

  // Screen coordinates, inclusive; a window that does not fit the screen is ignored. Homes the
  // text position.
  void SetWindow(int left, int top, int right, int bottom);
  TextWindow Window() const;
  void SetTextColor(int color);  // 0-31 (16 and above set the blink/bright-background bit)
  int TextColor() const;
  void SetBackground(int color);  // 0-15
  int Background() const;
  std::uint8_t Attribute() const;    // background << 4 | text colour
  void Clear();                      // the window, with the background colour; position 1,1
  void GotoXY(int column, int row);  // clamped to the window
  int WhereX() const;
  int WhereY() const;
  // Writes at the text position in the current attribute and advances it. CR, LF, BS and BEL act
  // as control characters within the window (CR to column 1, LF one row down, scrolling the
  // window at its bottom row; BS one column left; BEL nothing); every other byte is a glyph.
  void Write(std::string_view text);
  void Put(std::uint8_t character);
  void ScrollUp();    // the window's rows move up one; a blank row at the bottom
  void ScrollDown();  // the window's rows move down one; a blank row at the top
  void SetCursorShape(std::uint16_t shape);
  std::uint16_t CursorShape() const;
  void SetWrap(bool wrap);
  VideoConfig QueryVideoConfig() const;

 private:
  int Width() const;
  int Height() const;
  void Emit(std::uint8_t character);
  void LineFeed();
  void SyncCursor();

  Video& video_;
  TextWindow window_;
  int text_color_ = 7;
  int background_ = 0;
  int column_ = 1;  // window-relative; one past the right edge once output is clipped there
  int row_ = 1;
  bool wrap_ = true;
};

}  // namespace platform::video
