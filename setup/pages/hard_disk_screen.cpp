/*
 * Draws the page's lines, arrow, entry cursor and marked-up help text by filling cells of the
 * Screen it is given, keeping no state of its own.
 */
#include "setup/pages/hard_disk_screen.h"

#include <string>

#include "setup/help_line.h"

namespace setup::pages {

namespace {
constexpr int kHelpWidth = 80;
constexpr std::uint8_t kControlBit = 0x40;
constexpr std::uint8_t kMonochromeMode = 7;
}  // namespace

// Print gets neither position nor attribute, so the fill must come first. Text longer than width
// is not cut.
void DrawLine(Screen& screen, int column, int row, int width, std::string_view text, std::uint8_t attribute) {
  screen.FillCells(column, row, width, ' ', attribute);
  screen.Print(text);
}

void MarkLine(Screen& screen, int column, int row) {
  screen.FillCells(column, row, 1, kArrowRight, kBright);
}

std::uint16_t EntryCursorShape(Screen& screen) {
  return screen.VideoMode() == kMonochromeMode ? 0x0B0C : 0x0607;
}

void ShowEntryCursor(Screen& screen, int column, int row) {
  const std::uint16_t shape = EntryCursorShape(screen);
  screen.SetCursorPos(column, row);
  screen.ShowCursor(static_cast<std::uint8_t>(shape >> 8), static_cast<std::uint8_t>(shape & 0xFF));
}

void HardDiskHelpLine(Screen& screen, std::string_view markup) {
  screen.FillCells(0, kHelpRow, kHelpWidth, ' ', kNormal);
  const std::string text = MiniFormat("%s", {markup});  // code page 437, one byte a cell
  std::uint8_t attribute = kNormal;
  int column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto character = static_cast<std::uint8_t>(text[i]);
    if (character == '|') {
      attribute = attribute == kNormal ? kBright : kNormal;
      continue;
    }
    // X is 58h, so "^X" prints 18h, the up arrow. The pair takes one cell and "|" none, which is
    // why column is counted apart from i; a "^" at the very end prints as itself.
    if (character == '^' && i + 1 < text.size())
      character = static_cast<std::uint8_t>(text[++i]) & ~kControlBit;
    screen.FillCells(column++, kHelpRow, 1, character, attribute);
  }
}

}  // namespace setup::pages
