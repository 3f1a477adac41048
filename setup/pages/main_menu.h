#pragma once

// The main menu: its eight entries, the error list first, the selection moved with the arrows (or
// 8 and 2), and its ways out. "*" leaves at once; Esc leaves as well until the exit page exists.
// The pages each entry opens are added page by page.

#include "setup/menu_item.h"
#include "setup/startup.h"

namespace setup::pages {

const MenuItem& MainMenuRecord();

void MainMenu(MenuContext& context);

}  // namespace setup::pages
