/*
 * Draws the background, windows and bars by setting a text window and colours in text_ and writing
 * at positions relative to that window. This state outlives each call: PaintBackground leaves the
 * painted area set and OpenWindow the interior, where a caller's WriteAt then lands, while
 * ShowBottomLine puts back what it found. Prepare comes first, as it turns off wrapping and saves
 * the cursor shape that Restore needs.
 */
#include "uninstall/screen/screen.h"

#include <utility>

namespace uninstall {
namespace {

namespace video = platform::video;

constexpr char kFillCharacter = '\xB0';
constexpr int kBrightBit = 8;
constexpr int kPauseIdles = 5;  // about a quarter of a second of the machine's time

struct FrameCharacters {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr FrameCharacters kSingleFrame{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
constexpr FrameCharacters kDoubleFrame{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};

}  // namespace

int CentredColumn(int width) {
  return (video::kColumns - width) / 2 + 1;
}

std::vector<std::string> WrapText(std::string_view text, int width, std::size_t max_lines) {
  std::vector<std::string> lines;
  const auto limit = static_cast<std::size_t>(width);
  while (!text.empty() && lines.size() < max_lines) {
    if (text.size() <= limit) {
      lines.emplace_back(text);
      break;
    }
    // A blank at index width still counts, since the line before it is then exactly width long:
    // "ab cd ef" at width 5 gives "ab cd" and "ef". The blank itself is dropped; a word longer
    // than width is split without losing a character.
    const std::size_t blank = text.rfind(' ', limit);
    const std::size_t cut = blank == std::string_view::npos ? limit : blank;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(blank == std::string_view::npos ? cut : cut + 1);
  }
  return lines;
}

// The three devices are held by reference and must outlive the screen.
Screen::Screen(video::Video& video, video::TextOutput& text, platform::keyboard::Keyboard& keyboard,
               std::function<void()> idle)
    : video_(video), text_(text), keyboard_(keyboard), idle_(std::move(idle)) {}

void Screen::Prepare(std::string_view title) {
  // Read before the cursor is hidden; a second Prepare without a Restore between would save the
  // hidden shape.
  saved_cursor_shape_ = text_.CursorShape();
  video_.SetBlink(false);
  text_.SetWrap(false);
  text_.SetCursorShape(kCursorHidden);
  PaintBackground(1, 1, video::kColumns, video::kRows);
  text_.SetWindow(1, 1, video::kColumns, video::kRows);
  text_.SetBackground(kTitleColours.background);
  text_.SetTextColor(kTitleColours.foreground);
  std::string bar(video::kColumns, ' ');
  // Cut first, because the unsigned subtraction below would wrap round for a title wider than the
  // screen. A title of 20 characters gets 30 blanks before it.
  title = title.substr(0, video::kColumns);
  bar.replace((video::kColumns - title.size()) / 2, title.size(), title);
  WriteAt(1, 1, bar);
  ShowBottomLine("");
}

void Screen::Restore() {
  video_.SetBlink(true);
  text_.SetWindow(1, 1, video::kColumns, video::kRows);
  text_.SetBackground(0);
  text_.SetTextColor(7);
  text_.Clear();
  text_.SetCursorShape(saved_cursor_shape_);
}

void Screen::PaintBackground(int column, int row, int width, int height) {
  text_.SetWindow(column, row, column + width - 1, row + height - 1);
  text_.SetBackground(kScreenColours.background);
  text_.SetTextColor(kScreenColours.foreground);
  const std::string fill(static_cast<std::size_t>(width), kFillCharacter);
  for (int r = 1; r <= height; ++r) WriteAt(1, r, fill);
}

void Screen::OpenWindow(Frame frame, int column, int row, int width, int height, ColourPair colours,
                        std::optional<std::string_view> title) {
  text_.SetWindow(column, row, column + width - 1, row + height - 1);
  text_.SetBackground(colours.background);
  text_.SetTextColor(colours.foreground | kBrightBit);
  text_.Clear();
  if (frame == Frame::kNone) {
    text_.SetTextColor(colours.foreground);
    if (title) text_.SetWindow(column, row + 1, column + width - 1, row + height - 1);
    return;
  }
  const FrameCharacters& c = frame == Frame::kSingle ? kSingleFrame : kDoubleFrame;
  const auto inner = static_cast<std::size_t>(width - 2);
  for (int r = 2; r < height; ++r) {
    WriteAt(1, r, std::string(1, c.vertical));
    WriteAt(width, r, std::string(1, c.vertical));
  }
  WriteAt(1, height, c.bottom_left + std::string(inner, c.horizontal) + c.bottom_right);
  WriteAt(1, 1, c.top_left + std::string(inner, c.horizontal) + c.top_right);
  text_.SetTextColor(colours.foreground);
  // The title overwrites part of the top border and so comes after it; 10 characters in a box of
  // 44 columns start at column 18.
  if (title && !title->empty()) {
    const std::string_view shown = title->substr(0, inner);
    WriteAt((width - static_cast<int>(shown.size())) / 2 + 1, 1, shown);
  }
  // Narrowed last, since the frame is written at the outer edge. A box of 44 columns at column 19
  // leaves columns 20 to 61 for text.
  text_.SetWindow(column + 1, row + 1, column + width - 2, row + height - 2);
}

void Screen::WriteAt(int column, int row, std::string_view text) {
  text_.GotoXY(column, row);
  text_.Write(text);
}

void Screen::ShowBottomLine(std::string_view text) {
  const video::TextWindow window = text_.Window();
  const int column = text_.WhereX(), row = text_.WhereY();
  const int background = text_.Background(), foreground = text_.TextColor();
  text_.SetWindow(1, 1, video::kColumns, video::kRows);
  text_.SetBackground(kBottomColours.background);
  text_.SetTextColor(kBottomColours.foreground);
  WriteAt(1, video::kRows, std::string(video::kColumns, ' '));
  WriteAt(1, video::kRows, text);
  // The window goes back before the cursor, whose position is relative to it.
  text_.SetWindow(window.left, window.top, window.right, window.bottom);
  text_.SetBackground(background);
  text_.SetTextColor(foreground);
  text_.GotoXY(column, row);
}

std::uint16_t Screen::ReadKey() {
  const platform::keyboard::Key key = keyboard_.ReadKey();
  // Either code marks an extended key. The low byte of the result stays zero, which keeps it apart
  // from character codes: F1, scan code 0x3B, gives 0x3B00.
  if (key.ascii == 0x00 || key.ascii == 0xE0) return static_cast<std::uint16_t>(key.scan << 8);
  return key.ascii;
}

void Screen::Pause() {
  // idle_ must hold a function, as calling an empty std::function throws.
  for (int i = 0; i < kPauseIdles; ++i) idle_();
}

}  // namespace uninstall
