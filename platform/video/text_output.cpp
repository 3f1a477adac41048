/*
 * Turns 1-based positions inside a text window into writes to the 0-based cells of a Video. Write
 * and Put pass bytes to Emit, which stores a glyph or moves the position, and then call SyncCursor
 * once, so the hardware cursor moves after the whole text and not per byte. Window, colours and
 * position are kept here; cells and cursor shape belong to the Video, which is held by reference
 * and must outlive this object.
 */
#include "platform/video/text_output.h"

#include <algorithm>

#include "platform/video/control_characters.h"

namespace platform::video {

namespace {

using control::kBackspace;
using control::kBell;
using control::kCarriageReturn;
using control::kLineFeed;

constexpr int kBlinkColorBit = 0x10;
constexpr std::uint8_t kBlinkAttributeBit = 0x80;

}  // namespace

TextOutput::TextOutput(Video& video) : video_(video) {}

void TextOutput::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom) return;
  window_ = TextWindow{left, top, right, bottom};
  GotoXY(1, 1);
}

TextWindow TextOutput::Window() const {
  return window_;
}

void TextOutput::SetTextColor(int color) {
  text_color_ = color & 0x1F;
}
int TextOutput::TextColor() const {
  return text_color_;
}
void TextOutput::SetBackground(int color) {
  background_ = color & 0x0F;
}
int TextOutput::Background() const {
  return background_;
}

// Blink and the top background bit share bit 7: background 1 with text colour 1Eh gives 10h | 80h
// | 0Eh = 9Eh, and backgrounds 8-15 set that bit without blink.
std::uint8_t TextOutput::Attribute() const {
  const int blink = (text_color_ & kBlinkColorBit) != 0 ? kBlinkAttributeBit : 0;
  return static_cast<std::uint8_t>(background_ << 4 | blink | (text_color_ & 0x0F));
}

void TextOutput::Clear() {
  // Zero lines makes Video blank the whole rectangle.
  video_.ScrollUp(0, Attribute(), window_.left - 1, window_.top - 1, window_.right - 1, window_.bottom - 1);
  GotoXY(1, 1);
}

int TextOutput::Width() const {
  return window_.right - window_.left + 1;
}
int TextOutput::Height() const {
  return window_.bottom - window_.top + 1;
}

void TextOutput::GotoXY(int column, int row) {
  column_ = std::clamp(column, 1, Width());
  row_ = std::clamp(row, 1, Height());
  SyncCursor();
}

int TextOutput::WhereX() const {
  return std::min(column_, Width());
}
int TextOutput::WhereY() const {
  return row_;
}

void TextOutput::Write(std::string_view text) {
  for (const char c : text) Emit(static_cast<std::uint8_t>(c));
  SyncCursor();
}

void TextOutput::Put(std::uint8_t character) {
  Emit(character);
  SyncCursor();
}

void TextOutput::Emit(std::uint8_t character) {
  switch (character) {
    case kBell:
      return;
    case kBackspace:
      // Counts from the column WhereX reports, so a position past the edge is first pulled back to
      // the last column.
      column_ = std::max(std::min(column_, Width()) - 1, 1);
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      column_ = 1;
      return;
    default:
      break;
  }
  // The wrap waits for the next glyph: filling the last column only leaves column_ at Width() + 1,
  // so a full bottom row does not scroll yet.
  if (column_ > Width()) {
    if (!wrap_) return;  // clipped at the right edge
    column_ = 1;
    LineFeed();
  }
  // Window edge and position are both 1-based, hence the 2: left 10, column 1 is screen column 9.
  video_.Put(window_.left + column_ - 2, window_.top + row_ - 2, Cell{character, Attribute()});
  ++column_;
}

void TextOutput::LineFeed() {
  if (row_ < Height()) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void TextOutput::ScrollUp() {
  video_.ScrollUp(1, Attribute(), window_.left - 1, window_.top - 1, window_.right - 1, window_.bottom - 1);
}

void TextOutput::ScrollDown() {
  video_.ScrollDown(1, Attribute(), window_.left - 1, window_.top - 1, window_.right - 1, window_.bottom - 1);
}

void TextOutput::SetCursorShape(std::uint16_t shape) {
  video_.SetCursorShape(shape);
}
std::uint16_t TextOutput::CursorShape() const {
  return video_.CursorShape();
}
void TextOutput::SetWrap(bool wrap) {
  wrap_ = wrap;
}

VideoConfig TextOutput::QueryVideoConfig() const {
  return VideoConfig{video_.adapter(), video_.monochrome(), kColumns, kRows, video_.Mode()};
}

void TextOutput::SyncCursor() {
  // The hardware cursor stays on the last column while output is clipped beyond it.
  video_.SetCursorPosition(window_.left + WhereX() - 2, window_.top + row_ - 2);
}

}  // namespace platform::video
