#pragma once

// The video state of a PC in text mode and the video BIOS (interrupt 10h) over it: 80 x 25 cells
// of character and attribute on page 0, the cursor, the intensity/blink switch and the adapter
// kind. Front ends read the cells; programs change them only through these services.

#include <array>
#include <cstdint>

#include "platform/cpu/interrupts.h"

namespace platform::video {

enum class Adapter : std::uint8_t { kMda, kHercules, kCga, kEga, kVga, kMcga };

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr std::uint16_t kCursorHidden = 0x2000;

class Video {
 public:
  explicit Video(Adapter adapter);

  Adapter adapter() const;
  bool monochrome() const;  // MDA and Hercules

  // Function 00h/0Fh. Setting a text mode clears the screen and homes the cursor.
  void SetMode(std::uint8_t mode);
  std::uint8_t Mode() const;
  std::uint8_t Page() const;

  // Functions 01h-03h; positions are 0-based BIOS coordinates, clamped to the screen.
  void SetCursorShape(std::uint16_t shape);
  std::uint16_t CursorShape() const;
  void SetCursorPosition(int column, int row);
  int CursorColumn() const;
  int CursorRow() const;

  // Function 06h/07h: scroll the window (inclusive corners) by lines, filling with blanks in
  // attribute; lines 0 clears the window.
  void ScrollUp(int lines, std::uint8_t attribute, int left, int top, int right, int bottom);
  void ScrollDown(int lines, std::uint8_t attribute, int left, int top, int right, int bottom);
  // Function 09h: character and attribute count times from the cursor, which does not move.
  void WriteCharAttr(std::uint8_t character, std::uint8_t attribute, int count);
  // Function 0Ah: character only, the cells keep their attributes.
  void WriteChar(std::uint8_t character, int count);
  // Function 0Eh: teletype; keeps each cell's attribute, handles BEL, BS, LF and CR, wraps and
  // scrolls the whole screen.
  void Teletype(std::uint8_t character);
  // Function 1003h: true = blinking, false = bright backgrounds.
  void SetBlink(bool blink);
  bool Blink() const;

  // The whole interrupt 10h at register level (the functions above plus 08h, 0Fh, 1003h, 1A00h,
  // 12h/BL=10h adapter queries); installed as vector 10h by the machine.
  void Int10(cpu::Registers& regs);

  const Cell& At(int column, int row) const;  // 0-based
  void Put(int column, int row, Cell cell);   // direct video memory write at B800h
  // Grows with every change, so that a front end redraws only when something happened.
  std::uint64_t generation() const;

 private:
  Adapter adapter_;
  std::array<Cell, kColumns * kRows> cells_{};
  std::uint8_t mode_ = 3;
  std::uint16_t cursor_shape_ = 0x0607;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  bool blink_ = true;
  std::uint64_t generation_ = 0;
};

}  // namespace platform::video
