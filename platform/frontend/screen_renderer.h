#pragma once

// Draws screen images on an ANSI terminal with plain SGR colours (30-37/90-97 foreground, 40-47/
// 100-107 background: every current terminal and tmux know them, while terminfo's colour count
// would limit DOS's 16 backgrounds) and CP437 glyphs as UTF-8. It remembers what it drew and sends
// only the cells that changed, then the cursor (DECTCEM to hide, DECSCUSR for its shape).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/frontend/screen_image.h"

namespace platform::frontend {

// The look of one cell on the terminal; colours are ANSI indexes, 8-15 the bright ones.
struct CellStyle {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
  bool underline = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// A DOS attribute as the terminal shows it. ANSI numbers colours with red and blue the other way
// round (DOS 1 blue is ANSI 4, DOS 4 red is ANSI 1). With blink on, bit 7 blinks the cell and the
// background has 8 colours; with it off, bit 7 selects the bright backgrounds. Monochrome adapters
// know only normal, bright, underlined (foreground 1), reverse (70h) and invisible cells.
CellStyle StyleOf(std::uint8_t attribute, bool blink, bool monochrome);
// The SGR sequence that sets style from a reset, e.g. "\x1b[0;5;97;44m".
std::string SgrOf(const CellStyle& style);

enum class CursorLook : std::uint8_t { kHidden, kUnderline, kBlock };
// Hidden when bit 5 of the start line is set; a block when it covers four or more scan lines.
CursorLook CursorLookOf(std::uint16_t shape);

class ScreenRenderer {
 public:
  // The next Render draws everything (the terminal was cleared, resized or resumed).
  void Invalidate();
  // The bytes that turn what was drawn last into image; empty when nothing changed.
  std::string Render(const ScreenImage& image);

 private:
  std::optional<ScreenImage> drawn_;
  std::optional<CellStyle> style_;  // the terminal's current SGR state
  int terminal_column_ = -1;        // where the terminal's cursor is; -1: not known
  int terminal_row_ = -1;
  std::optional<CursorLook> cursor_look_;
};

}  // namespace platform::frontend
