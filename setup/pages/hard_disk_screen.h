#pragma once

// The hard-disk page's own drawing on top of the BIOS screen: lines in an attribute over a
// width, the bright arrow that marks an opened line, and the help line's markup, where "|"
// switches between the normal attribute and bright white and "^" prints the next character with
// bit 6 cleared ("^X", "^Y", "^Z", "^[" give the arrows up, down, right and left).

#include <cstdint>
#include <string_view>

#include "platform/keyboard/keyboard.h"
#include "platform/memory/memory.h"
#include "setup/screen.h"

namespace setup::pages {

// What the page uses of the machine: the screen, the keys and the ROM's drive types.
struct HardDiskPageServices {
  Screen& screen;
  platform::keyboard::Keyboard& keyboard;
  platform::memory::Memory& memory;
};

// width cells from (column, row) in attribute, text over them.
void DrawLine(Screen& screen, int column, int row, int width, std::string_view text, std::uint8_t attribute);
// The bright right arrow in the line's first column.
void MarkLine(Screen& screen, int column, int row);
// The entry fields' cursor (start line high, end line low): lines 11-12 in the monochrome mode,
// else 6-7.
std::uint16_t EntryCursorShape(Screen& screen);
void ShowEntryCursor(Screen& screen, int column, int row);
// Row 23 cleared, then the text with its markup from column 0.
void HardDiskHelpLine(Screen& screen, std::string_view markup);

}  // namespace setup::pages
