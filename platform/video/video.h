#pragma once

// The video state of a PC in text mode and the video BIOS (interrupt 10h) over it: 80 x 25 cells
// of character and attribute on page 0, the cursor, the intensity/blink switch and the adapter
// kind. Front ends read the cells; programs change them only through these services.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/cpu/interrupts.h"
#include "platform/video/adapter.h"
#include "platform/video/graphics.h"

namespace platform::video {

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

  // Function 00h/0Fh. Setting a mode clears the screen (unless bit 7 is set), homes the cursor and
  // puts back the adapter's cursor shape and blinking. One page of video memory is emulated, so
  // the page is always 0 (function 05h accepts only it). A graphics mode the adapter lacks
  // (AdapterHasMode) is refused: nothing changes, and function 0Fh still reports the old mode.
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
  // Function 09h: character and attribute count times from the cursor, which does not move; the
  // cells run on into the following rows and stop at the end of the screen.
  void WriteCharAttr(std::uint8_t character, std::uint8_t attribute, int count);
  // Function 0Ah: character only, the cells keep their attributes; same extent as 09h.
  void WriteChar(std::uint8_t character, int count);
  // Function 0Eh: teletype; keeps each cell's attribute, handles BEL (the bell sink sounds the
  // speaker), BS, LF and CR, wraps and scrolls the whole screen (the new row takes the attribute of
  // the cell under the cursor).
  void Teletype(std::uint8_t character);
  // Where the teletype's BEL goes: the machine sounds the speaker at the BIOS's beep pitch. Empty:
  // silent.
  void SetBellSink(std::function<void()> sink);
  // The intensity/blink switch of the adapter: true = blinking, false = bright backgrounds.
  // Interrupt 10h AX=1003h reaches it only on adapters whose BIOS has the function (EGA, VGA,
  // MCGA).
  void SetBlink(bool blink);
  bool Blink() const;

  // Graphics modes (graphics.h): the cells keep what text services write but are not shown.
  bool InGraphicsMode() const;
  const Graphics& graphics() const;
  // Ports 3C4h/3C5h and 3CEh/3CFh, and processor accesses to video memory from segment:offset on
  // (bytes past offset FFFFh are not written); see Graphics.
  void OutPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t InPort(std::uint16_t port) const;
  void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes);
  std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset);

  // The whole interrupt 10h at register level (the functions above plus 08h, 0Fh, 1003h, 1A00h,
  // 12h/BL=10h adapter queries, the palette services 0Bh, 1002h and 1012h with the bytes of ES:DX
  // in regs.buffer, and the functionality query 1B00h, which answers AL = 1Bh on VGA and MCGA);
  // installed as vector 10h by the machine. Functions the adapter's
  // BIOS lacks leave the registers as they were, so that callers detect the adapter as on a PC.
  void Int10(cpu::Registers& regs);

  const Cell& At(int column, int row) const;  // 0-based, on the screen
  void Put(int column, int row, Cell cell);   // direct video memory write; off the screen: nothing
  // Grows with every change, so that a front end redraws only when something happened.
  std::uint64_t generation() const;
  // Called after a change (cells, cursor, mode, blink), on the thread that made it, so that a front
  // end can show a screen that changes while the program does not wait. It returns how many changes
  // later it wants the next call (0 counts as 1), so that a busy program pays only a count for the
  // changes between. Empty: none. The first call comes at the next change.
  using ChangeObserver = std::function<std::uint32_t()>;
  void SetChangeObserver(ChangeObserver observer);

 private:
  enum class ScrollDirection : std::uint8_t { kUp, kDown };
  void Scroll(ScrollDirection direction, int lines, std::uint8_t attribute, int left, int top, int right,
              int bottom);
  void PaletteService(cpu::Registers& regs);  // function 10h
  Cell& CellAt(int column, int row);
  void Fill(int left, int top, int right, int bottom, Cell cell);
  void LineFeed();
  void Changed();

  Adapter adapter_;
  Graphics graphics_;
  std::array<Cell, kColumns * kRows> cells_{};
  std::uint8_t mode_;
  std::uint16_t cursor_shape_;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  bool blink_ = true;
  std::uint64_t generation_ = 0;
  ChangeObserver change_observer_;
  std::function<void()> bell_sink_;
  std::uint32_t changes_until_observer_ = 0;  // 0: no observer
};

}  // namespace platform::video
