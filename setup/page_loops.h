#pragma once

// The generic page loops: toggle pages (each entry flips between 0 and 1), list pages (each entry
// opens a choice list beside it) and the choice list itself. A page edits WorkingSlots copied from
// its main-menu entry's slots and copies them back only through its save entry (its last).

#include <cstdint>

#include "platform/keyboard/keyboard.h"
#include "setup/cmos_image.h"
#include "setup/menu_item.h"
#include "setup/screen.h"

namespace setup {

struct PageInput {
  Screen& screen;
  platform::keyboard::Keyboard& keyboard;
};

// Both return 1 when the page was committed through its save entry, else write_flag unchanged
// (Up on the first entry, or Esc).
std::uint8_t RunTogglePage(const PageInput& input, const MenuItem& page, EntrySlots& slots,
                           std::uint8_t write_flag);
std::uint8_t RunListPage(const PageInput& input, const MenuItem& page, EntrySlots& slots,
                         std::uint8_t write_flag);

// Edits working[k] with the choices of list; Enter stores the chosen index, Esc or Up on the first
// choice leaves it. The list's box is cleared on leaving.
void RunChoiceList(const PageInput& input, const MenuItem& list, int k, WorkingSlots& working);

}  // namespace setup
