/*
 * Draws the input boxes for directories and free text and lets the user edit the value in place.
 * For a directory the caller opens the box, passes the row it returns to EditDirectoryField and
 * closes the box afterwards, whereas AskText does all of this in one call. The field colours are
 * the window pair swapped, so an input field stands out from the box around it.
 */
#include "install/ui/destination.h"

#include <algorithm>

#include "install/ui/dialogs.h"
#include "install/ui/line_editor.h"
#include "install/ui/screen.h"

namespace install {
namespace {

constexpr int kBoxColumn = 19;
constexpr int kBoxRow = 10;
constexpr int kBoxWidth = 44;
constexpr int kTallBoxHeight = 8;  // also the rectangle painted over a directory box
constexpr int kQuestionWidth = 40;
constexpr std::size_t kDriveRootLength = 3;  // "X:\"

// The input field in inverted window colours.
void UseFieldColours(Screen& screen) {
  const ColorPair window = screen.look().colors.window;
  // The foreground may carry the 16 added by PrepareColours, which is no part of the colour
  // number; the mask turns 23 back into 7.
  screen.text().SetBackground(window.foreground & 0x0F);
  screen.text().SetTextColor(window.background);
}

void UseWindowColours(Screen& screen) {
  const ColorPair window = screen.look().colors.window;
  screen.text().SetBackground(window.background);
  screen.text().SetTextColor(window.foreground);
}

}  // namespace

// The mode decides which part of path can be edited; the rest is only shown and is joined on again
// afterwards. A mode not listed leaves path as it is.
void EditDirectoryField(Screen& screen, std::string& path, DirectoryAsk mode, int input_row) {
  platform::video::TextOutput& text = screen.text();
  switch (mode) {
    case DirectoryAsk::kDriveAndDirectory:
      UseFieldColours(screen);
      text.GotoXY(2, input_row);
      EditLine(screen, path, kQuestionWidth, EditStart::kInsertAtEnd);
      return;
    case DirectoryAsk::kDirectory: {
      const std::string root = path.substr(0, kDriveRootLength);
      // Uses the real length of root rather than the constant, because substr throws when it
      // starts beyond the end of a path shorter than three characters.
      std::string rest = path.substr(root.size());
      UseWindowColours(screen);
      WriteAt(screen, 2, input_row, root);
      UseFieldColours(screen);
      text.GotoXY(6, input_row);
      // The field starts four columns further right and is four narrower, so it ends at column 41
      // like the full-width field.
      EditLine(screen, rest, kQuestionWidth - 4, EditStart::kInsertAtEnd);
      path = root + rest;
      return;
    }
    case DirectoryAsk::kDrive: {
      // The limit to path.size() keeps an empty path from making substr throw.
      const std::string after_letter = path.substr(std::min<std::size_t>(path.size(), 1));
      std::string letter = path.substr(0, 1);
      UseWindowColours(screen);
      WriteAt(screen, 4, input_row, after_letter);
      UseFieldColours(screen);
      text.GotoXY(2, input_row);
      // One character wide and in overwrite mode, so a typed letter takes the place of the old
      // one.
      EditLine(screen, letter, 1, EditStart::kOverwriteAtStart);
      path = letter + after_letter;
      return;
    }
  }
}

int OpenDirectoryBox(Screen& screen, std::string_view question) {
  const bool tall = question.size() > kQuestionWidth;
  const int height = tall ? kTallBoxHeight : kTallBoxHeight - 1;
  OpenWindow(screen, FrameStyle::kSingle, kBoxColumn, kBoxRow, kBoxWidth, height,
             screen.look().colors.window);
  WriteTwoLines(screen, 2, 2, question, kQuestionWidth);
  // The input row moves down by one when the question takes a second line.
  return tall ? 5 : 4;
}

void CloseDirectoryBox(Screen& screen) {
  // Paints the tall height in either case, since the height of the opened box is not passed in.
  PaintBackground(screen, kBoxColumn, kBoxRow, kBoxWidth, kTallBoxHeight);
}

void AskText(Screen& screen, std::string& answer, std::string_view prompt) {
  const bool tall = prompt.size() >= kQuestionWidth;
  const int height = tall ? kTallBoxHeight : kTallBoxHeight - 1;
  OpenWindow(screen, FrameStyle::kSingle, kBoxColumn, kBoxRow, kBoxWidth, height,
             screen.look().colors.window);
  WriteTwoLines(screen, 2, 2, prompt, kQuestionWidth);
  UseFieldColours(screen);
  screen.text().GotoXY(2, tall ? 5 : 4);
  EditLine(screen, answer, kQuestionWidth, EditStart::kInsertAtEnd);
  // The height is still known here, so only the rectangle of this box is painted over.
  PaintBackground(screen, kBoxColumn, kBoxRow, kBoxWidth, height);
}

}  // namespace install
