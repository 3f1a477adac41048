/*
 * Draws the installer's windows, background, title bar and bottom line through the text output
 * that Screen hands out. OpenWindow and PaintBackground set a text window in screen coordinates
 * and then write at positions relative to it, so the window and colours they leave behind decide
 * where and how the next write appears. ShowBottomLine puts that state back, using the single copy
 * kept in Screen.
 */
#include "install/ui/screen.h"

#include <algorithm>
#include <string>

namespace install {
namespace {

struct FrameChars {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr FrameChars kSingleFrame{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
constexpr FrameChars kDoubleFrame{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};

constexpr int kScreenColumns = platform::video::kColumns;
constexpr int kScreenRows = platform::video::kRows;

// Turns a size into the inclusive corners SetWindow takes: column 3 with width 76 ends at column
// 78.
void SetRectangle(platform::video::TextOutput& text, int column, int row, int width, int height) {
  text.SetWindow(column, row, column + width - 1, row + height - 1);
}

void DrawFrame(Screen& screen, const FrameChars& frame, int width, int height) {
  const std::string horizontals(static_cast<std::size_t>(std::max(width - 2, 0)), frame.horizontal);
  for (int row = 2; row <= height - 1; ++row) {
    WriteCharAt(screen, 1, row, frame.vertical);
    WriteCharAt(screen, width, row, frame.vertical);
  }
  WriteAt(screen, 1, height, frame.bottom_left + horizontals + frame.bottom_right);
  WriteAt(screen, 1, 1, frame.top_left + horizontals + frame.top_right);
}

}  // namespace

void Screen::SaveState() {
  platform::video::TextOutput& output = text();
  saved_.window = output.Window();
  saved_.column = output.WhereX();
  saved_.row = output.WhereY();
  saved_.background = output.Background();
  saved_.text_color = output.TextColor();
}

void Screen::RestoreState() {
  platform::video::TextOutput& output = text();
  // The window goes first because the saved column and row are relative to it.
  output.SetWindow(saved_.window.left, saved_.window.top, saved_.window.right, saved_.window.bottom);
  output.SetBackground(saved_.background);
  output.SetTextColor(saved_.text_color);
  output.GotoXY(saved_.column, saved_.row);
}

ScreenRect KeptOnScreen(ScreenRect rect) {
  // Sizes are cut before positions because the position limits depend on them: width 90 becomes
  // 80, which leaves column 1 as the only choice, while width 20 at column 70 moves to column 61.
  rect.width = std::clamp(rect.width, 1, kScreenColumns);
  rect.height = std::clamp(rect.height, 1, kScreenRows);
  rect.column = std::clamp(rect.column, 1, kScreenColumns - rect.width + 1);
  rect.row = std::clamp(rect.row, 1, kScreenRows - rect.height + 1);
  return rect;
}

void WriteAt(Screen& screen, int column, int row, std::string_view text) {
  platform::video::TextOutput& output = screen.text();
  output.GotoXY(column, row);
  output.Write(text);
}

void WriteCharAt(Screen& screen, int column, int row, char character) {
  platform::video::TextOutput& output = screen.text();
  output.GotoXY(column, row);
  output.Put(static_cast<std::uint8_t>(character));
}

void WriteChar(Screen& screen, char character) {
  screen.text().Put(static_cast<std::uint8_t>(character));
}

void WriteLines(Screen& screen, const std::vector<std::string>& lines, int rows) {
  // A negative row count becomes 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  const std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(std::max(rows, 0)));
  for (std::size_t line = 0; line < shown; ++line)
    WriteAt(screen, 1, static_cast<int>(line) + 1, lines[line]);
}

void OpenWindow(Screen& screen, FrameStyle style, int column, int row, int width, int height,
                ColorPair colours, std::optional<std::string_view> title) {
  platform::video::TextOutput& text = screen.text();
  SetRectangle(text, column, row, width, height);
  text.SetBackground(colours.background);
  // Bit 3 selects the bright half of the sixteen text colours, so 7 becomes 15 for the frame.
  text.SetTextColor(colours.foreground | 8);
  text.Clear();

  const std::string_view shown_title =
      title ? title->substr(0, static_cast<std::size_t>(std::max(width - 2, 0))) : std::string_view{};
  const int title_length = static_cast<int>(shown_title.size());
  // A title of 5 characters in a width of 20 gives pad 7 and so starts at column 8, over the
  // horizontal line already drawn.
  const int pad = (width - title_length) / 2;

  if (style != FrameStyle::kNone && !screen.look().border_off) {
    DrawFrame(screen, style == FrameStyle::kSingle ? kSingleFrame : kDoubleFrame, width, height);
    if (title_length > 0) {
      text.SetTextColor(colours.foreground);
      WriteAt(screen, pad + 1, 1, shown_title);
    }
  }

  text.SetTextColor(colours.foreground);
  // Narrowed only now, since the frame and title needed the outer rectangle. The style alone
  // decides, so text keeps its place with borders off.
  if (style != FrameStyle::kNone) {
    SetRectangle(text, column + 1, row + 1, width - 2, height - 2);
  } else if (title) {
    SetRectangle(text, column, row + 1, width, height - 1);
  }
}

void PaintBackground(Screen& screen, int column, int row, int width, int height) {
  platform::video::TextOutput& text = screen.text();
  SetRectangle(text, column, row, width, height);
  const ColorPair pattern = screen.look().colors.screen;
  text.SetBackground(pattern.background);
  text.SetTextColor(pattern.foreground);

  const std::string& fill = screen.look().fill_text;
  const int length = static_cast<int>(fill.size());
  const int shift = screen.look().fill_shift;
  // Stays all spaces when the fill text is empty, a case the length test below also keeps from
  // dividing by zero.
  std::string pattern_row(static_cast<std::size_t>(std::max(width, 0)), ' ');
  for (int screen_row = row; screen_row < row + height; ++screen_row) {
    // With a fill of 3 characters and shift 1, row 4 at column 1 starts at index (4 - 2) * 1 + 0 =
    // 2. Counting from screen positions lets a repainted patch join the pattern around it when the
    // shift is not negative.
    if (length > 0) {
      // The pattern is anchored at column 1, row 2; a negative start (a negative shift) counts
      // as 0, as the remainder of a truncating division gives it.
      int index = ((screen_row - 2) * shift + column - 1) % length;
      if (index < 0) index = 0;
      for (char& cell : pattern_row) {
        cell = fill[static_cast<std::size_t>(index)];
        index = (index + 1) % length;
      }
    }
    WriteAt(screen, 1, screen_row - row + 1, pattern_row);
  }
}

void DrawTitleBar(Screen& screen) {
  platform::video::TextOutput& text = screen.text();
  const ColorPair title_colours = screen.look().colors.title;
  text.SetBackground(title_colours.background);
  text.SetTextColor(title_colours.foreground);
  // Cut to 80 so the unsigned subtraction below cannot wrap; 10 characters start at offset 35,
  // which is column 36.
  const std::string_view title = std::string_view(screen.look().title).substr(0, kScreenColumns);
  std::string line(kScreenColumns, ' ');
  line.replace((kScreenColumns - title.size()) / 2, title.size(), title);
  WriteAt(screen, 1, 1, line);
  ShowBottomLine(screen, screen.look().prompts[PromptId::kEnterkeyPrompt]);
}

void ShowBottomLine(Screen& screen, std::string_view line) {
  screen.SaveState();
  platform::video::TextOutput& text = screen.text();
  const ColorPair bottom = screen.look().colors.bottom;
  text.SetBackground(bottom.background);
  text.SetTextColor(bottom.foreground);
  text.SetWindow(1, 1, kScreenColumns, kScreenRows);
  // Blanks the whole row first, so a shorter text leaves no remains of the previous one.
  WriteAt(screen, 1, kScreenRows, std::string(kScreenColumns, ' '));
  WriteAt(screen, 1, kScreenRows, line);
  screen.RestoreState();
}

}  // namespace install
