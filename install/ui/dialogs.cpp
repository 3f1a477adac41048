/*
 * Puts up the boxes that show a message or a question and waits for the key that answers them. A
 * box opens its window, writes its texts at positions relative to it, reads keys through ReadKey
 * and paints the background over the same rectangle. MessageBox and ErrorPopup also save the
 * screen state before opening and restore it after painting; QuestionBox does not. WriteTwoLines
 * lays out the text of questions and of ShowMessage.
 */
#include "install/ui/dialogs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"

namespace install {
namespace {

constexpr int kScreenColumns = platform::video::kColumns;
constexpr std::size_t kMessageBufferBytes = 134;

constexpr int kMessageBoxRow = 19;
constexpr int kMessageBoxHeight = 5;
constexpr int kErrorPopupRow = 20;
constexpr int kPopupHeight = 3;
constexpr int kQuestionBoxWidth = 44;
constexpr int kQuestionWidth = 40;

std::string Padded(std::string_view text, int width) {
  std::string line(text.substr(0, static_cast<std::size_t>(width)));
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

void DrawQuestion(Screen& screen, const QuestionBoxLayout& layout, std::string_view question) {
  OpenWindow(screen, FrameStyle::kSingle, layout.column, layout.row, kQuestionBoxWidth, layout.height,
             screen.look().colors.window);
  WriteTwoLines(screen, 2, layout.text_row, question, kQuestionWidth);
}

}  // namespace

// With width 40, a text of 38 characters leaves the position right after it on the first row; one
// of 39 or 40 leaves it at the start of the second.
void WriteTwoLines(Screen& screen, int column, int row, std::string_view text, int width) {
  const int length = static_cast<int>(text.size());
  std::string first;
  std::string second;
  int final_column = column;
  int final_row = row + 1;
  if (length <= width) {
    first = Padded(text, width);
    second = Padded("", width);
    if (length < width - 1) {
      final_column = column + length;
      final_row = row;
    }
  } else {
    // A text without a blank in reach breaks at the field's width.
    const std::size_t blank = text.substr(0, static_cast<std::size_t>(width) + 1).rfind(' ');
    // The search takes in index width, so a first line of exactly width characters followed by a
    // blank stays whole. With the blank at index 37, the first line gets 37 characters and the
    // second starts at 38; a forced break drops no character.
    const std::size_t first_end = blank == std::string_view::npos ? static_cast<std::size_t>(width) : blank;
    const std::size_t second_start = blank == std::string_view::npos ? first_end : blank + 1;
    const std::string_view rest = text.substr(second_start);
    first = Padded(text.substr(0, first_end), width);
    second = Padded(rest, width);
    const int rest_length = static_cast<int>(rest.size());
    final_column = column + (rest_length <= width - 1 ? rest_length : width - 1);
  }
  WriteAt(screen, column, row, first);
  WriteAt(screen, column, row + 1, second);
  screen.text().GotoXY(final_column, final_row);
}

void ShowMessage(Screen& screen, const char* format, ...) {
  char buffer[kMessageBufferBytes];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  WriteTwoLines(screen, 2, 2, buffer, kQuestionWidth);
}

void MessageBox(Screen& screen, std::string_view message, MessageKind kind) {
  const std::string& key_text =
      screen.look()
          .prompts[kind == MessageKind::kQuit ? PromptId::kPressKeyQuitPrompt : PromptId::kPressKeyPrompt];
  screen.SaveState();
  platform::video::TextOutput& text = screen.text();
  const std::uint16_t cursor_shape = text.CursorShape();
  text.SetCursorShape(kCursorHidden);
  Beep(screen);

  // The longer text plus 8, rounded down to an even number, gives the width: lengths 19 and 26
  // give 34.
  const int message_length = static_cast<int>(message.size());
  const int key_length = static_cast<int>(key_text.size());
  // A message longer than the screen keeps the box on the screen; its end is clipped.
  const int width = std::min((std::max(message_length, key_length) + 8) / 2 * 2, kScreenColumns);
  const int column = CentredColumn(width);
  OpenWindow(screen, FrameStyle::kSingle, column, kMessageBoxRow, width, kMessageBoxHeight,
             screen.look().colors.error);
  // In that box the 19 characters start at (34 - 19 - 2) / 2 = 6. A text wider than the box would
  // give a negative start, hence the minimum of 1.
  WriteAt(screen, std::max((width - message_length - 2) / 2, 1), 1, message);
  WriteAt(screen, std::max((width - key_length - 2) / 2, 1), 3, key_text);

  // Esc only dismisses the box: the quit question could end the program through PlainExit, and
  // FatalExit needs control back to finish its own way out.
  ReadKey(screen, Escape::kReturned);
  PaintBackground(screen, column, kMessageBoxRow, width, kMessageBoxHeight);
  text.SetCursorShape(cursor_shape);
  screen.RestoreState();
}

void ErrorPopup(Screen& screen, std::string_view message) {
  platform::video::TextOutput& text = screen.text();
  const int text_color = text.TextColor();
  const int background = text.Background();
  screen.SaveState();
  const int width = std::min(static_cast<int>(message.size()) + 4, kScreenColumns);
  const int column = CentredColumn(width);
  OpenWindow(screen, FrameStyle::kNone, column, kErrorPopupRow, width, kPopupHeight,
             screen.look().colors.error);
  WriteAt(screen, 2, 2, message);
  Beep(screen);
  ReadKey(screen, Escape::kReturned);
  PaintBackground(screen, column, kErrorPopupRow, width, kPopupHeight);
  screen.RestoreState();
  text.SetTextColor(text_color);
  text.SetBackground(background);
}

bool QuestionBox(Screen& screen, const QuestionBoxLayout& layout, std::string_view question) {
  DrawQuestion(screen, layout, question);
  const std::string& prompt = screen.look().prompts[PromptId::kYesNoPrompt];
  const int prompt_column = (kQuestionBoxWidth - 2 - static_cast<int>(prompt.size())) / 2 + 1;
  // The cast through an unsigned byte keeps a character above 7Fh from being sign-extended, which
  // would never equal a key code.
  const std::uint16_t yes = static_cast<std::uint8_t>(screen.look().yes_key);
  const std::uint16_t no = static_cast<std::uint8_t>(screen.look().no_key);
  std::uint16_t answer = 0;
  for (;;) {
    WriteAt(screen, prompt_column, layout.prompt_row, prompt);
    // Y (59h) becomes y (79h), so the configured keys must already have this bit set. F1 becomes
    // 3B20h and matches no one-byte key; a declined quit gives 20h, a blank, and normally goes on
    // to the flash.
    answer = ReadKey(screen, Escape::kAsksToQuit) | key::kLowerCaseBit;
    if (screen.quit_declined() && layout.redraw_after_decline) DrawQuestion(screen, layout, question);
    if (answer == yes || answer == no) break;
    WriteAt(screen, prompt_column, layout.prompt_row, std::string(prompt.size(), ' '));
    Pause(screen);
  }
  PaintBackground(screen, layout.column, layout.row, kQuestionBoxWidth, layout.height);
  return answer == yes;
}

}  // namespace install
