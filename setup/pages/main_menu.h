#pragma once

// The main menu: its eight entries, the error list first, the selection moved with the arrows (or
// 8 and 2) with the preview of the highlighted entry's committed values, Enter opening the entry's
// page, and its ways out: "*" leaves at once, entry 0 and Esc through the exit page.

#include "setup/menu_item.h"
#include "setup/startup.h"

namespace setup::pages {

const MenuItem& MainMenuRecord();

void MainMenu(MenuContext& context);

}  // namespace setup::pages
