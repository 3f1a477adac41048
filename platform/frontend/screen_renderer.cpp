/*
 * Turns a screen image into the escape sequences and UTF-8 text that bring a terminal up to date
 * from the image before. Render compares cell by cell, moves the cursor where the terminal's own
 * is not already in place, and sends colours when the style changes. The remembered image, style
 * and position mirror the terminal, so the returned bytes must reach it whole and in order, and
 * Invalidate must be called once anything else has written there.
 */
#include "platform/frontend/screen_renderer.h"

#include "platform/text/cp437.h"

namespace platform::frontend {

namespace {

// Bits 0 and 2 change places while green and the bright bit stay: 1 becomes 4, 6 becomes 3 and 12
// becomes 9.
std::uint8_t AnsiColor(std::uint8_t dos_color) {
  const std::uint8_t base = dos_color & 0x07;
  const auto swapped = static_cast<std::uint8_t>((base & 0x02) | (base & 0x01) << 2 | (base & 0x04) >> 2);
  return static_cast<std::uint8_t>(swapped | (dos_color & 0x08));
}

CellStyle MonochromeStyle(std::uint8_t attribute, bool blink) {
  CellStyle style;
  const std::uint8_t foreground = attribute & 0x07;
  const std::uint8_t background = (attribute >> 4) & 0x07;
  style.blink = blink && (attribute & 0x80) != 0;
  if (background == 0x07 && foreground == 0) {
    style.foreground = 0;
    style.background = 7;
  } else if (foreground == 0 && background == 0) {
    style.foreground = 0;  // invisible, as on the adapter
    style.background = 0;
  } else {
    // Backgrounds other than reverse fall back to black: 17h looks like 07h, while 09h is bright
    // and underlined.
    style.foreground = (attribute & 0x08) != 0 ? 15 : 7;
    style.background = 0;
    style.underline = foreground == 1;
  }
  return style;
}

void AppendCursorPosition(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

}  // namespace

CellStyle StyleOf(std::uint8_t attribute, bool blink, bool monochrome) {
  if (monochrome) return MonochromeStyle(attribute, blink);
  CellStyle style;
  style.foreground = AnsiColor(attribute & 0x0F);
  if (blink) {
    style.background = AnsiColor((attribute >> 4) & 0x07);
    style.blink = (attribute & 0x80) != 0;
  } else {
    style.background = AnsiColor(attribute >> 4);
  }
  return style;
}

std::string SgrOf(const CellStyle& style) {
  // The leading 0 clears blink and underline left by the style before, so no sequence is needed to
  // switch them off.
  std::string sgr = "\x1b[0;";
  if (style.underline) sgr += "4;";
  if (style.blink) sgr += "5;";
  sgr += std::to_string(style.foreground < 8 ? 30 + style.foreground : 90 + style.foreground - 8);
  sgr += ';';
  sgr += std::to_string(style.background < 8 ? 40 + style.background : 100 + style.background - 8);
  sgr += 'm';
  return sgr;
}

CursorLook CursorLookOf(std::uint16_t shape) {
  if ((shape & video::kCursorHidden) != 0) return CursorLook::kHidden;
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  // 0607h covers 7 - 6 + 1 = 2 lines and gives an underline, 0007h covers 8 and gives a block. An
  // end above the start counts as a block too.
  return end - start + 1 >= 4 || end < start ? CursorLook::kBlock : CursorLook::kUnderline;
}

void ScreenRenderer::Invalidate() {
  drawn_.reset();
  style_.reset();
  terminal_column_ = terminal_row_ = -1;
  cursor_look_.reset();
}

std::string ScreenRenderer::Render(const ScreenImage& image) {
  std::string out;
  // A changed blink or monochrome flag gives unchanged cells another look, so comparing cells
  // would miss it. The size test also keeps the lookups in drawn_ within its bounds.
  const bool full = !drawn_ || drawn_->columns != image.columns || drawn_->rows != image.rows ||
                    drawn_->blink != image.blink || drawn_->monochrome != image.monochrome;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    style_.reset();
    terminal_column_ = terminal_row_ = -1;
  }
  for (int row = 0; row < image.rows; ++row) {
    for (int column = 0; column < image.columns; ++column) {
      const video::Cell& cell = image.At(column, row);
      if (!full && drawn_->At(column, row) == cell) continue;
      // Neighbouring changed cells follow one another without a position, since the terminal moves
      // on by itself after each glyph.
      if (terminal_row_ != row || terminal_column_ != column) AppendCursorPosition(out, column, row);
      const CellStyle style = StyleOf(cell.attribute, image.blink, image.monochrome);
      if (style_ != style) out += SgrOf(style);
      style_ = style;
      text::AppendUtf8(out, text::Cp437Glyph(cell.character));
      terminal_row_ = row;
      // Past the last column the terminal's cursor waits to wrap; its position is not worth guessing.
      terminal_column_ = column + 1 < image.columns ? column + 1 : -1;
    }
  }
  const CursorLook look = CursorLookOf(image.cursor_shape);
  // Drawing cells has moved the terminal's cursor, so a visible one is put back; a hidden one may
  // stay where it is.
  if (look != CursorLook::kHidden &&
      (terminal_row_ != image.cursor_row || terminal_column_ != image.cursor_column)) {
    AppendCursorPosition(out, image.cursor_column, image.cursor_row);
    terminal_column_ = image.cursor_column;
    terminal_row_ = image.cursor_row;
  }
  if (cursor_look_ != look) {
    if (look == CursorLook::kHidden) {
      out += "\x1b[?25l";
    } else {
      if (!cursor_look_ || cursor_look_ == CursorLook::kHidden) out += "\x1b[?25h";
      out += look == CursorLook::kBlock ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as the PC's cursor
    }
    cursor_look_ = look;
  }
  drawn_ = image;
  return out;
}

}  // namespace platform::frontend
