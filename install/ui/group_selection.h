#pragma once

// The selection of a check-box group: the user moves between the items, toggles them and
// confirms; the checked items' selection flags are set.

#include <cstdint>
#include <span>

#include "install/ui/text_block.h"

namespace install {

class Screen;

// Shows the group centred on the screen with the F2KeyPrompt bottom line.
// Tab, Right and Down move to the next item, Shift-Tab, Up and Left to the previous one (both
// round); Space toggles the current item (in an exclusive group it leaves only that item checked);
// Enter or F2 sets the flag of every checked item in selected (indexed by item ordinal) and returns, or shows
// "No group is selected." when none is checked. Esc asks the quit question. The window is removed and the
// EnterkeyPrompt bottom line shown before returning.
void SelectGroup(Screen& screen, GroupEntry& group, std::span<std::uint8_t> selected);

}  // namespace install
