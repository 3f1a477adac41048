/*
 * Draws the removal's blocking boxes and reads the keys that answer them. QuestionBox runs its own
 * key loop and calls AskQuit on Esc, while MessageBox and ListBox only prepare their lines and
 * hand them to KeyBox. Each box writes in the text window that OpenWindow leaves set and ends by
 * painting the background, so a caller finds the text window and colours changed.
 */
#include "uninstall/screen/dialogs.h"

#include <algorithm>

#include "platform/exit.h"

namespace uninstall {
namespace {

namespace video = platform::video;

constexpr std::uint16_t kEsc = 0x1B;
constexpr std::uint16_t kLowerCaseBit = 0x20;
constexpr char kYesKey = 'y';
constexpr char kNoKey = 'n';

constexpr std::string_view kQuitPrompt = "Do you wish to quit (y/n)?";
constexpr std::string_view kYesNoPrompt = "Press Y for YES, N for NO.";
constexpr std::string_view kPressKeyPrompt = "Press any key to continue.";

constexpr int kQuitColumn = 23, kQuitRow = 21, kQuitWidth = 36, kQuitHeight = 3;
constexpr int kQuitStripRow = 20, kQuitStripHeight = 5;

constexpr int kQuestionColumn = 19, kQuestionRow = 10, kQuestionWidth = 44, kQuestionHeight = 8;
constexpr int kQuestionTextRow = 2, kQuestionPromptRow = 5, kQuestionTextWidth = 40;

constexpr int kMessageRow = 19;
constexpr int kMessageTextWidth = 70;
constexpr std::size_t kMessageLines = 3;

constexpr int kListRow = 3;
constexpr int kListWidth = 76;
constexpr std::size_t kListLines = 15;

int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

bool AskQuit(Screen& screen) {
  screen.PaintBackground(1, kQuitStripRow, video::kColumns, kQuitStripHeight);
  screen.OpenWindow(Frame::kNone, kQuitColumn, kQuitRow, kQuitWidth, kQuitHeight, kPromptColours);
  screen.WriteAt((kQuitWidth - Length(kQuitPrompt)) / 2 + 1, 2, kQuitPrompt);
  // Setting bit 0x20 folds case: Y (0x59) becomes y (0x79). An extended key has a zero low byte,
  // which turns into a blank here, so it counts as no.
  const char answer = static_cast<char>(screen.ReadKey() | kLowerCaseBit);
  screen.PaintBackground(kQuitColumn, kQuitRow, kQuitWidth, kQuitHeight);
  return answer == kYesKey;
}

void DrawQuestion(Screen& screen, std::string_view question) {
  screen.OpenWindow(Frame::kSingle, kQuestionColumn, kQuestionRow, kQuestionWidth, kQuestionHeight,
                    kWindowColours);
  const std::vector<std::string> lines = WrapText(question, kQuestionTextWidth, 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    screen.WriteAt(2, kQuestionTextRow + static_cast<int>(i), lines[i]);
  }
}

enum class Align : std::uint8_t { kCentre, kLeft };

// A box of text lines on rows row and below, then the key line; waits for any key.
void KeyBox(Screen& screen, int row, ColourPair colours, std::string_view title,
            const std::vector<std::string>& lines, Align align) {
  int longest = Length(kPressKeyPrompt);
  for (const std::string& line : lines) longest = std::max(longest, Length(line));
  // Eight columns beyond the longest line, rounded down to an even width: 26 gives 34, and so does
  // 27. The four extra rows of the height are two for the frame, a blank one and the key line.
  const int width = std::min((longest + 8) / 2 * 2, video::kColumns);
  const int height = static_cast<int>(lines.size()) + 4;
  const int column = CentredColumn(width);
  screen.OpenWindow(Frame::kSingle, column, row, width, height, colours, title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_column = align == Align::kLeft ? 2 : (width - Length(lines[i]) - 2) / 2;
    screen.WriteAt(line_column, static_cast<int>(i) + 1, lines[i]);
  }
  screen.WriteAt((width - Length(kPressKeyPrompt) - 2) / 2, height - 2, kPressKeyPrompt);
  screen.ReadKey();
  screen.PaintBackground(column, row, width, height);
}

}  // namespace

bool QuestionBox(Screen& screen, std::string_view question) {
  DrawQuestion(screen, question);
  const int prompt_column = (kQuestionWidth - 2 - Length(kYesNoPrompt)) / 2 + 1;
  char answer = 0;
  for (;;) {
    screen.WriteAt(prompt_column, kQuestionPromptRow, kYesNoPrompt);
    const std::uint16_t key = screen.ReadKey();
    if (key == kEsc) {
      if (AskQuit(screen)) {
        // The throw leaves without an answer for the caller, so the screen is put back first.
        screen.Restore();
        throw platform::ProgramExit{kQuitStatus};
      }
      // AskQuit has moved the text window to its own area and changed the colours, so the question
      // is opened anew before the prompt is written again.
      DrawQuestion(screen, question);
      continue;
    }
    answer = static_cast<char>(key | kLowerCaseBit);
    if (answer == kYesKey || answer == kNoKey) break;
    // A key other than Y, N or Esc blanks the prompt for the pause, and the next pass writes it
    // again.
    screen.WriteAt(prompt_column, kQuestionPromptRow, std::string(kYesNoPrompt.size(), ' '));
    screen.Pause();
  }
  screen.PaintBackground(kQuestionColumn, kQuestionRow, kQuestionWidth, kQuestionHeight);
  return answer == kYesKey;
}

void MessageBox(Screen& screen, std::string_view message, ColourPair colours) {
  KeyBox(screen, kMessageRow, colours, {}, WrapText(message, kMessageTextWidth, kMessageLines),
         Align::kCentre);
}

void ListBox(Screen& screen, std::string_view title, const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  // A longer list gives up its last row to the count: of 20 lines, 14 are shown and then "... and
  // 6 more".
  const std::size_t room = lines.size() > kListLines ? kListLines - 1 : lines.size();
  for (std::size_t i = 0; i < room; ++i) shown.push_back(lines[i].substr(0, kListWidth - 8));
  if (room < lines.size()) shown.push_back("... and " + std::to_string(lines.size() - room) + " more");
  KeyBox(screen, kListRow, kWindowColours, title, shown, Align::kLeft);
}

}  // namespace uninstall
