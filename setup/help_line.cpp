/*
 * Writes the help row for the selected entry, in three layers: blanks, then arrows, then texts.
 * Both line functions start by blanking the row, since the previous help text may have been
 * longer. The texts and key names follow one another from the cursor, so the order of the Print
 * calls is the layout.
 */
#include "setup/help_line.h"

namespace setup {

namespace {

constexpr int kHelpWidth = 79;
constexpr int kTextColumn = 3;

void StartHelpLine(Screen& screen) {
  screen.FillCells(0, kHelpRow, kHelpWidth, ' ', kNormal);
}

void Arrow(Screen& screen, int column, std::uint8_t arrow) {
  screen.FillCells(column, kHelpRow, 1, arrow, kBright);
}

}  // namespace

void PrintAttributed(Screen& screen, std::string_view text, std::uint8_t attribute) {
  // The teletype keeps each cell's attribute: paint first, then print over it.
  screen.PaintCells(TextWidth(text), attribute);
  screen.Print(text);
}

void PrintKeyName(Screen& screen, std::string_view name) {
  screen.Print(" ");
  PrintAttributed(screen, name, kBright);
  screen.Print(" ");
}

void PageHelpLine(Screen& screen, int i, int n, const std::array<std::string_view, 3>& help) {
  StartHelpLine(screen);
  Arrow(screen, 0, kArrowUp);
  if (i == 0) {
    screen.SetCursorPos(2, kHelpRow);
    screen.Print(help[0]);
    // The length of the first text decides where the arrow goes. If printing ends at column 12,
    // the arrow takes 13 and the next text starts at 15, with one blank on either side.
    const int down = screen.CursorColumn() + 1;
    Arrow(screen, down, kArrowDown);
    screen.SetCursorPos(down + 2, kHelpRow);
    screen.Print(help[1]);
    PrintKeyName(screen, "Invio");
    screen.Print(help[2]);
    return;
  }
  if (i != n - 1) Arrow(screen, 1, kArrowDown);
  screen.SetCursorPos(kTextColumn, kHelpRow);
  screen.Print(help[0]);
  PrintKeyName(screen, "Invio");
  screen.Print(help[1]);
}

void MainMenuHelpLine(Screen& screen, int i, int n, const std::array<std::string_view, 3>& help) {
  StartHelpLine(screen);
  if (i == 0) {
    Arrow(screen, 0, kArrowDown);
  } else {
    Arrow(screen, 0, kArrowUp);
    if (i < n - 1) Arrow(screen, 1, kArrowDown);
  }
  screen.SetCursorPos(kTextColumn, kHelpRow);
  screen.Print(help[0]);
  PrintKeyName(screen, "Invio");
  screen.Print(help[1]);
  // The first entry shows no Esc text, so its help[2] is not read here.
  if (i > 0) {
    PrintKeyName(screen, "Esc");
    screen.Print(help[2]);
  }
}

}  // namespace setup
