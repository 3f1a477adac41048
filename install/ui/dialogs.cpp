#include "install/ui/dialogs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "install/installer.h"
#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "install/ui/screen_state.h"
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

void DrawQuestion(Installer& installer, const QuestionBoxLayout& layout, std::string_view question) {
  OpenWindow(installer, FrameStyle::kSingle, layout.column, layout.row, kQuestionBoxWidth, layout.height,
             installer.settings.colors.window);
  WriteTwoLines(installer, 2, layout.text_row, question, kQuestionWidth);
}

}  // namespace

void WriteTwoLines(Installer& installer, int column, int row, std::string_view text, int width) {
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
    const std::size_t first_end = blank == std::string_view::npos ? static_cast<std::size_t>(width) : blank;
    const std::size_t second_start = blank == std::string_view::npos ? first_end : blank + 1;
    const std::string_view rest = text.substr(second_start);
    first = Padded(text.substr(0, first_end), width);
    second = Padded(rest, width);
    const int rest_length = static_cast<int>(rest.size());
    final_column = column + (rest_length <= width - 1 ? rest_length : width - 1);
  }
  WriteAt(installer, column, row, first);
  WriteAt(installer, column, row + 1, second);
  installer.machine.text().GotoXY(final_column, final_row);
}

void ShowMessage(Installer& installer, const char* format, ...) {
  char buffer[kMessageBufferBytes];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  WriteTwoLines(installer, 2, 2, buffer, kQuestionWidth);
}

void MessageBox(Installer& installer, std::string_view message, MessageKind kind) {
  const std::string& key_text =
      installer.settings
          .prompts[kind == MessageKind::kQuit ? PromptId::kPressKeyQuitPrompt : PromptId::kPressKeyPrompt];
  SaveScreenState(installer);
  platform::video::TextOutput& text = installer.machine.text();
  const std::uint16_t cursor_shape = text.CursorShape();
  text.SetCursorShape(kCursorHidden);
  Beep(installer);

  const int message_length = static_cast<int>(message.size());
  const int key_length = static_cast<int>(key_text.size());
  // A message longer than the screen keeps the box on the screen; its end is clipped.
  const int width = std::min((std::max(message_length, key_length) + 8) / 2 * 2, kScreenColumns);
  const int column = CentredColumn(width);
  OpenWindow(installer, FrameStyle::kSingle, column, kMessageBoxRow, width, kMessageBoxHeight,
             installer.settings.colors.error);
  WriteAt(installer, std::max((width - message_length - 2) / 2, 1), 1, message);
  WriteAt(installer, std::max((width - key_length - 2) / 2, 1), 3, key_text);

  ReadKey(installer, Escape::kReturned);
  PaintBackground(installer, column, kMessageBoxRow, width, kMessageBoxHeight);
  text.SetCursorShape(cursor_shape);
  RestoreScreenState(installer);
}

void ErrorPopup(Installer& installer, std::string_view message) {
  platform::video::TextOutput& text = installer.machine.text();
  const int text_color = text.TextColor();
  const int background = text.Background();
  SaveScreenState(installer);
  const int width = std::min(static_cast<int>(message.size()) + 4, kScreenColumns);
  const int column = CentredColumn(width);
  OpenWindow(installer, FrameStyle::kNone, column, kErrorPopupRow, width, kPopupHeight,
             installer.settings.colors.error);
  WriteAt(installer, 2, 2, message);
  Beep(installer);
  ReadKey(installer, Escape::kReturned);
  PaintBackground(installer, column, kErrorPopupRow, width, kPopupHeight);
  RestoreScreenState(installer);
  text.SetTextColor(text_color);
  text.SetBackground(background);
}

bool QuestionBox(Installer& installer, const QuestionBoxLayout& layout, std::string_view question) {
  DrawQuestion(installer, layout, question);
  const std::string& prompt = installer.settings.prompts[PromptId::kYesNoPrompt];
  const int prompt_column = (kQuestionBoxWidth - 2 - static_cast<int>(prompt.size())) / 2 + 1;
  const std::uint16_t yes = static_cast<std::uint8_t>(installer.settings.yes_key);
  const std::uint16_t no = static_cast<std::uint8_t>(installer.settings.no_key);
  std::uint16_t answer = 0;
  for (;;) {
    WriteAt(installer, prompt_column, layout.prompt_row, prompt);
    answer = ReadKey(installer, Escape::kAsksToQuit) | key::kLowerCaseBit;
    if (installer.ui.quit_declined && layout.redraw_after_decline) DrawQuestion(installer, layout, question);
    if (answer == yes || answer == no) break;
    WriteAt(installer, prompt_column, layout.prompt_row, std::string(prompt.size(), ' '));
    Pause(installer);
  }
  PaintBackground(installer, layout.column, layout.row, kQuestionBoxWidth, layout.height);
  return answer == yes;
}

}  // namespace install
