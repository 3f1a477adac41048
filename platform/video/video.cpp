/*
 * Carries out the interrupt 10h services on one array of text cells and hands graphics memory,
 * palettes and ports to a Graphics object. Int10 only decodes registers and calls the methods that
 * other code can also call directly. Methods that alter cells, cursor, mode or blinking report to
 * Changed, which advances the generation and counts down to the next observer call. The cursor is
 * kept inside the screen throughout, because the writing services compute cell indexes from it
 * without a further check.
 */
#include "platform/video/video.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/video/control_characters.h"

namespace platform::video {

namespace {

constexpr std::uint8_t kBlankAttribute = 0x07;
constexpr std::uint8_t kDontClearBit = 0x80;

using control::kBackspace;
using control::kBell;
using control::kCarriageReturn;
using control::kLineFeed;

// Display combination codes of interrupt 10h AX=1A00h.
constexpr std::uint8_t kDccVgaColor = 0x08;
constexpr std::uint8_t kDccMcgaColor = 0x0C;

bool IsMonochrome(Adapter adapter) {
  return adapter == Adapter::kMda || adapter == Adapter::kHercules;
}

std::uint8_t DefaultMode(Adapter adapter) {
  return IsMonochrome(adapter) ? 7 : 3;
}

std::uint16_t DefaultCursorShape(std::uint8_t mode) {
  return mode == 7 ? 0x0B0C : 0x0607;
}

bool HasBlinkFunction(Adapter adapter) {
  return adapter == Adapter::kEga || adapter == Adapter::kVga || adapter == Adapter::kMcga;
}

bool HasDac(Adapter adapter) {
  return adapter == Adapter::kVga || adapter == Adapter::kMcga;
}

}  // namespace

// The cursor shape is computed from mode_, so mode_ must stay declared before cursor_shape_:
// members are initialised in declaration order.
Video::Video(Adapter adapter)
    : adapter_(adapter),
      graphics_(adapter),
      mode_(DefaultMode(adapter)),
      cursor_shape_(DefaultCursorShape(mode_)) {}

Adapter Video::adapter() const {
  return adapter_;
}
bool Video::monochrome() const {
  return IsMonochrome(adapter_);
}

void Video::SetMode(std::uint8_t mode) {
  // Bit 7 is a flag and not part of the number: 93h asks for mode 13h with memory kept. It has to
  // be removed before the adapter check, which knows plain mode numbers.
  const auto number = static_cast<std::uint8_t>(mode & ~kDontClearBit);
  if (!AdapterHasMode(adapter_, number)) return;
  mode_ = number;
  const bool keep_memory = (mode & kDontClearBit) != 0;
  if (!keep_memory) cells_.fill(Cell{' ', kBlankAttribute});
  graphics_.Reset(mode_, keep_memory);
  cursor_column_ = 0;
  cursor_row_ = 0;
  cursor_shape_ = DefaultCursorShape(mode_);
  blink_ = true;
  Changed();
}

std::uint8_t Video::Mode() const {
  return mode_;
}
std::uint8_t Video::Page() const {
  return 0;
}

void Video::SetCursorShape(std::uint16_t shape) {
  cursor_shape_ = shape;
  Changed();
}

std::uint16_t Video::CursorShape() const {
  return cursor_shape_;
}

void Video::SetCursorPosition(int column, int row) {
  cursor_column_ = std::clamp(column, 0, kColumns - 1);
  cursor_row_ = std::clamp(row, 0, kRows - 1);
  Changed();
}

int Video::CursorColumn() const {
  return cursor_column_;
}
int Video::CursorRow() const {
  return cursor_row_;
}

void Video::ScrollUp(int lines, std::uint8_t attribute, int left, int top, int right, int bottom) {
  Scroll(ScrollDirection::kUp, lines, attribute, left, top, right, bottom);
}

void Video::ScrollDown(int lines, std::uint8_t attribute, int left, int top, int right, int bottom) {
  Scroll(ScrollDirection::kDown, lines, attribute, left, top, right, bottom);
}

// Shared by both directions. The rectangle is first cut to the screen, so a caller may pass FFh as
// the right or bottom edge to mean the last one; a rectangle that is then empty changes nothing
// and is not reported.
void Video::Scroll(ScrollDirection direction, int lines, std::uint8_t attribute, int left, int top, int right,
                   int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kColumns - 1);
  bottom = std::min(bottom, kRows - 1);
  if (left > right || top > bottom) return;
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  // With lines equal to the height neither copy loop runs, and Fill blanks the whole rectangle.
  if (lines <= 0 || lines >= height) lines = height;
  if (direction == ScrollDirection::kUp) {
    // Rows are copied from the top down so that each source row is read before it is overwritten.
    // With top 5, bottom 10 and 2 lines, rows 5-8 take rows 7-10, then rows 9-10 are blanked.
    for (int row = top; row + lines <= bottom; ++row) {
      std::copy_n(&CellAt(left, row + lines), width, &CellAt(left, row));
    }
    Fill(left, bottom - lines + 1, right, bottom, Cell{' ', attribute});
  } else {
    // The mirror case must run from the bottom up for the same reason: with the same numbers rows
    // 10-7 take rows 8-5, then rows 5-6 are blanked.
    for (int row = bottom; row - lines >= top; --row) {
      std::copy_n(&CellAt(left, row - lines), width, &CellAt(left, row));
    }
    Fill(left, top, right, top + lines - 1, Cell{' ', attribute});
  }
  Changed();
}

void Video::WriteCharAttr(std::uint8_t character, std::uint8_t attribute, int count) {
  const int start = cursor_row_ * kColumns + cursor_column_;
  // Cuts the run at the end of the cell array: from column 70 of row 24 start is 1990, so a count
  // of 100 writes 10 cells. A negative count writes none.
  const int end = start + std::clamp(count, 0, kColumns * kRows - start);
  for (int i = start; i < end; ++i) cells_[i] = Cell{character, attribute};
  Changed();
}

void Video::WriteChar(std::uint8_t character, int count) {
  const int start = cursor_row_ * kColumns + cursor_column_;
  const int end = start + std::clamp(count, 0, kColumns * kRows - start);
  for (int i = start; i < end; ++i) cells_[i].character = character;
  Changed();
}

void Video::SetBellSink(std::function<void()> sink) {
  bell_sink_ = std::move(sink);
}

void Video::Teletype(std::uint8_t character) {
  switch (character) {
    case kBell:
      // BEL leaves the screen alone, so it returns without reaching Changed.
      if (bell_sink_) bell_sink_();
      return;
    case kBackspace:
      if (cursor_column_ > 0) --cursor_column_;
      break;
    case kLineFeed:
      LineFeed();
      break;
    case kCarriageReturn:
      cursor_column_ = 0;
      break;
    default:
      CellAt(cursor_column_, cursor_row_).character = character;
      // Wraps as soon as the last column is filled, unlike TextOutput, so a glyph in the bottom
      // right cell scrolls the screen at once.
      if (++cursor_column_ == kColumns) {
        cursor_column_ = 0;
        LineFeed();
      }
      break;
  }
  Changed();
}

// Keeps the column. After a wrap in Teletype the column is already 0, so the attribute for the new
// row comes from the first cell of the bottom row. A line feed that scrolls counts as two changes,
// one from Scroll and one from Teletype.
void Video::LineFeed() {
  if (cursor_row_ < kRows - 1) {
    ++cursor_row_;
    return;
  }
  // As the BIOS does: the new bottom row takes the attribute found under the cursor.
  const std::uint8_t attribute = CellAt(cursor_column_, cursor_row_).attribute;
  ScrollUp(1, attribute, 0, 0, kColumns - 1, kRows - 1);
}

void Video::SetBlink(bool blink) {
  blink_ = blink;
  Changed();
}

bool Video::Blink() const {
  return blink_;
}

void Video::Int10(cpu::Registers& regs) {
  switch (regs.ah()) {
    case 0x00:
      SetMode(regs.al());
      break;
    case 0x01:
      SetCursorShape(regs.cx);
      break;
    case 0x02:
      SetCursorPosition(regs.dl(), regs.dh());
      break;
    case 0x03:
      // DH is the row and DL the column: row 3, column 10 gives 030Ah.
      regs.dx = static_cast<std::uint16_t>(cursor_row_ << 8 | cursor_column_);
      regs.cx = cursor_shape_;
      break;
    case 0x05:
      break;  // only page 0 exists
    case 0x06:
      ScrollUp(regs.al(), regs.bh(), regs.cl(), regs.ch(), regs.dl(), regs.dh());
      break;
    case 0x07:
      ScrollDown(regs.al(), regs.bh(), regs.cl(), regs.ch(), regs.dl(), regs.dh());
      break;
    case 0x08: {
      const Cell& cell = At(cursor_column_, cursor_row_);
      regs.ax = static_cast<std::uint16_t>(cell.attribute << 8 | cell.character);
      break;
    }
    case 0x09:
      WriteCharAttr(regs.al(), regs.bl(), regs.cx);
      break;
    case 0x0A:
      WriteChar(regs.al(), regs.cx);
      break;
    case 0x0E:
      Teletype(regs.al());
      break;
    case 0x0F:
      // AH is the number of columns and AL the mode, so mode 3 gives 5003h. BL is not part of the
      // answer and keeps its value.
      regs.ax = static_cast<std::uint16_t>(kColumns << 8 | mode_);
      regs.bx = static_cast<std::uint16_t>((regs.bx & 0x00FF) | Page() << 8);
      break;
    case 0x0B:
      if (!monochrome()) {
        graphics_.SetCgaColour(regs.bh(), regs.bl());
        Changed();
      }
      break;
    case 0x10:
      PaletteService(regs);
      break;
    case 0x12:
      // EGA information: colour display, 256 KB, no feature bits, switches of an enhanced colour
      // display. An adapter without the function leaves BL = 10h, which is how callers tell.
      if (regs.bl() == 0x10 && (adapter_ == Adapter::kEga || adapter_ == Adapter::kVga)) {
        regs.bx = 0x0003;
        regs.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (regs.al() == 0x00 && (adapter_ == Adapter::kVga || adapter_ == Adapter::kMcga)) {
        // AL = 1Ah tells the caller that the function exists; BL then holds the display code, and
        // BH = 0 means no second display.
        regs.set_al(0x1A);
        regs.bx = adapter_ == Adapter::kVga ? kDccVgaColor : kDccMcgaColor;
      }
      break;
    case 0x1B:
      if (regs.al() == 0x00 && HasDac(adapter_)) regs.set_al(0x1B);
      break;
    default:
      break;
  }
}

void Video::PaletteService(cpu::Registers& regs) {
  switch (regs.al()) {
    case 0x02:
      // The size check must come before first, which requires at least 17 bytes in the buffer: 16
      // palette registers and the overscan.
      if (HasBlinkFunction(adapter_) && adapter_ != Adapter::kMcga &&
          regs.buffer.size() >= kPaletteRegisters + 1) {
        graphics_.SetPaletteRegisters(regs.buffer.first<kPaletteRegisters + 1>());
        Changed();
      }
      break;
    case 0x03:
      if (HasBlinkFunction(adapter_)) SetBlink(regs.bl() != 0);
      break;
    case 0x12:
      if (HasDac(adapter_)) {
        graphics_.SetDacRegisters(regs.bx, regs.cx, regs.buffer);
        Changed();
      }
      break;
    default:
      break;
  }
}

bool Video::InGraphicsMode() const {
  return IsGraphicsMode(mode_);
}

const Graphics& Video::graphics() const {
  return graphics_;
}

void Video::OutPort(std::uint16_t port, std::uint8_t value) {
  graphics_.OutPort(port, value);
}

std::uint8_t Video::InPort(std::uint16_t port) const {
  return graphics_.InPort(port);
}

// Stops at the end of the segment instead of wrapping to offset 0: from offset FFF0h at most 16
// bytes are written. The whole block counts as one change, however long it is.
void Video::WriteMemory(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes) {
  const std::size_t room = 0x10000 - static_cast<std::size_t>(offset);
  const std::size_t count = std::min(bytes.size(), room);
  for (std::size_t i = 0; i < count; ++i) {
    graphics_.Write(segment, static_cast<std::uint16_t>(offset + i), bytes[i]);
  }
  Changed();
}

std::uint8_t Video::ReadMemory(std::uint16_t segment, std::uint16_t offset) {
  return graphics_.Read(segment, offset);
}

// The position is a precondition, checked only by the assertion; Put, in contrast, ignores
// positions off the screen.
const Cell& Video::At(int column, int row) const {
  assert(column >= 0 && column < kColumns && row >= 0 && row < kRows);
  return cells_[row * kColumns + column];
}

void Video::Put(int column, int row, Cell cell) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  CellAt(column, row) = cell;
  Changed();
}

std::uint64_t Video::generation() const {
  return generation_;
}

void Video::SetChangeObserver(ChangeObserver observer) {
  change_observer_ = std::move(observer);
  // A count of 1 makes the very next change call the observer; 0 switches the countdown off.
  changes_until_observer_ = change_observer_ ? 1 : 0;
}

Cell& Video::CellAt(int column, int row) {
  return cells_[row * kColumns + column];
}

// Corners are inclusive and must already lie on the screen, as Scroll ensures before calling.
void Video::Fill(int left, int top, int right, int bottom, Cell cell) {
  for (int row = top; row <= bottom; ++row) std::fill_n(&CellAt(left, row), right - left + 1, cell);
}

// If the observer returns 5, the fifth change from then on calls it again. A result of 0 is raised
// to 1, since a zero count would mean no observer. The count is 0 while the observer runs, so a
// change it makes itself advances the generation but does not call it again.
void Video::Changed() {
  ++generation_;
  if (changes_until_observer_ != 0 && --changes_until_observer_ == 0) {
    changes_until_observer_ = std::max<std::uint32_t>(change_observer_(), 1);
  }
}

}  // namespace platform::video
