#pragma once

// The text screen of setup, through the video BIOS only: 0-based positions (column first), the
// teletype for text (which keeps each cell's attribute, so a text is printed after its cells are
// painted), and the box characters. Texts are written in UTF-8 in the sources and reach the screen
// in code page 437 through Print, the one place that converts them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/cpu/interrupts.h"

namespace setup {

inline constexpr std::uint8_t kNormal = 0x07;
inline constexpr std::uint8_t kBright = 0x0F;
inline constexpr std::uint8_t kSelected = 0x70;  // reverse video
inline constexpr std::uint8_t kIntensity = 0x08;
inline constexpr std::uint8_t kBlinkingBright = 0x8F;

inline constexpr std::uint8_t kArrowUp = 24;
inline constexpr std::uint8_t kArrowDown = 25;
inline constexpr std::uint8_t kArrowRight = 26;
inline constexpr std::uint8_t kArrowLeft = 27;
inline constexpr std::uint8_t kDiamond = 4;

enum class BoxLine : std::uint8_t { kSingle, kDouble };

// Where the cursor is and its shape (start line in the high byte, end line in the low byte).
struct CursorState {
  int column = 0;
  int row = 0;
  std::uint16_t shape = 0;
};

// An argument of MiniPrintf: a number for %d and %x, a character for %c, a text for %s.
using PrintArgument = std::variant<unsigned, char, std::string_view>;

class Screen {
 public:
  explicit Screen(platform::cpu::InterruptTable& interrupts);

  void SetVideoMode(std::uint8_t mode);
  // The mode and display page (service 0Fh).
  std::uint8_t VideoMode();
  std::uint8_t DisplayPage();
  void SelectPage(std::uint8_t page);
  void HideCursor();
  void SetCursorPos(int column, int row);
  // Service 03h.
  int CursorColumn();
  CursorState Cursor();
  // Shape and position (services 01h and 02h).
  void RestoreCursor(const CursorState& cursor);
  void ShowCursor(std::uint8_t start_line, std::uint8_t end_line);

  // Sets the cursor and writes character with attribute count times (service 09h).
  void FillCells(int column, int row, int count, std::uint8_t character, std::uint8_t attribute);
  // count blanks with attribute from the cursor, which does not move.
  void PaintCells(int count, std::uint8_t attribute);
  // Text (UTF-8) through the teletype, as code page 437.
  void Print(std::string_view text);
  void PrintChar(std::uint8_t character);
  // SetCursorPos, PaintCells over width (the intensity bit added unless attribute is kSelected),
  // then the text.
  void DrawField(int column, int row, int width, std::string_view text, std::uint8_t attribute);
  // %c, %d (unsigned decimal), %x (hexadecimal, capital letters) and %s; digits after % give a
  // minimum width, right-aligned with blanks, for %d and %x.
  void MiniPrintf(std::string_view format, std::initializer_list<PrintArgument> arguments);
  // Corners at (left, top) and (right, bottom).
  void DrawBox(int left, int top, int right, int bottom, BoxLine line);
  // Blanks over the rectangle (attribute normal).
  void Clear(int left, int top, int right, int bottom);
  void Bell();

 private:
  void Video(platform::cpu::Registers& regs);
  void SetCursorShape(std::uint16_t shape);

  platform::cpu::InterruptTable& interrupts_;
};

// Formats as MiniPrintf does, into code page 437 bytes (the text arguments converted).
std::string MiniFormat(std::string_view format, std::initializer_list<PrintArgument> arguments);

// The number of cells a text (UTF-8) takes on the screen.
int TextWidth(std::string_view text);

// The adjusted attribute of a drawn field: the intensity bit added unless it is reverse video.
std::uint8_t FieldAttribute(std::uint8_t attribute);

}  // namespace setup
