#pragma once

// The boxes the whole installer shares: a text on two lines of a window, the message box that
// waits for any key, the one-row error popup and the yes/no question box. Every box removes itself
// by painting the background over it before it returns. Texts come from PromptTexts when shown.

#include <string_view>

namespace install {

// The text shown when a typed or needed directory cannot be used.
inline constexpr std::string_view kInvalidDirectoryMessage = "Invalid directory !";

class Screen;

// Writes text on rows row and row + 1 of the current text window, each width (at most 127)
// characters padded with blanks: a text longer than width breaks after the last blank at or
// before index width (or at width when there is none), and what does not fit on the second line
// is lost. Leaves the text position after the text (callers show an input field or echo a key
// there): row, column + length when the text is shorter than width - 1, else the start of the
// second row; for a broken text, the second row after its text, at most column + width - 1.
void WriteTwoLines(Screen& screen, int column, int row, std::string_view text, int width);

// Formats like printf (the result cut to 133 characters) and writes it with WriteTwoLines at
// column 2, row 2, width 40.
void ShowMessage(Screen& screen, const char* format, ...) __attribute__((format(printf, 2, 3)));

enum class MessageKind { kContinue, kQuit };

// A framed box in the error colours on rows 19-23 with the message and "Press any key to
// continue." (kQuit: "Press any key to quit."); beeps and waits for any key (Esc included). It never
// ends the program itself. Screen state and cursor shape are put back.
void MessageBox(Screen& screen, std::string_view message, MessageKind kind);

// A one-row popup in the error colours on row 21; beeps and waits for any key.
void ErrorPopup(Screen& screen, std::string_view message);

// Where a question box sits: a 44-column framed window in the window colours.
struct QuestionBoxLayout {
  int column = 19;
  int row = 10;
  int height = 8;
  int text_row = 2;    // the question, on two lines
  int prompt_row = 5;  // the flashing YesNoPrompt line
  // Draw the window and the question again after a declined quit question.
  bool redraw_after_decline = true;
};

inline constexpr QuestionBoxLayout kConfigQuestionBox{19, 10, 8, 2, 5, true};    // ConfigPrompt
inline constexpr QuestionBoxLayout kAutoExecQuestionBox{19, 10, 8, 2, 5, true};  // AutoExecPrompt

// Shows the question and waits for the yes or the no key (case ignored); any other key makes the
// YesNoPrompt line flash. Esc asks the quit question. True for the yes key.
bool QuestionBox(Screen& screen, const QuestionBoxLayout& layout, std::string_view question);

}  // namespace install
