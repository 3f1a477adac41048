#include "setup/pages/main_menu.h"

#include <array>

#include "setup/error_list.h"
#include "setup/help_line.h"
#include "setup/keys.h"
#include "setup/menu_drawing.h"

namespace setup::pages {

namespace {

constexpr std::array<std::string_view, 3> kFirstHelp = {"seleziona funzione,", "uscita dal programma", ""};
constexpr std::array<std::string_view, 3> kEntryHelp = {"seleziona funzione,", "invoca funzione,",
                                                        "uscita dal programma"};

constexpr std::array<MenuItem, kMainMenuEntries> kEntries = {{
    {.label = "      Uscita         ", .kind = MenuKind::kPage, .attribute = kSelected, .help = kFirstHelp},
    {.label = "      Monitor        ", .kind = MenuKind::kPage, .help = kEntryHelp},
    {.label = "     Fast boot       ", .kind = MenuKind::kPage, .help = kEntryHelp},
    {.label = "    Shadow  RAM      ", .kind = MenuKind::kPage, .help = kEntryHelp},
    {.label = "     Auto speed      ", .kind = MenuKind::kPage, .help = kEntryHelp},
    {.label = "   Real-time clock   ", .kind = MenuKind::kPage, .help = kEntryHelp},
    {.label = "    Disco fisso      ", .kind = MenuKind::kHardDisk, .help = kEntryHelp},
    {.label = "     Dischetti       ", .kind = MenuKind::kPage, .help = kEntryHelp},
}};

constexpr MenuItem kMainMenu = {.children = kEntries, .column = 28, .row = 2, .width = 21};

void Select(Screen& screen, int from, int to) {
  const MenuItem& menu = kMainMenu;
  screen.DrawField(menu.column + 1, menu.row + 1 + from, menu.width, menu.children[from].label, kNormal);
  screen.DrawField(menu.column + 1, menu.row + 1 + to, menu.width, menu.children[to].label, kSelected);
  MainMenuHelpLine(screen, to, menu.count(), menu.children[to].help);
}

}  // namespace

const MenuItem& MainMenuRecord() {
  return kMainMenu;
}

void MainMenu(MenuContext& context) {
  Screen& screen = context.screen;
  ErrorList(context.image, screen, context.keyboard, context.defaults);
  const MenuItem& menu = kMainMenu;
  int current = 0;
  MainMenuHelpLine(screen, current, menu.count(), menu.children[current].help);
  DrawRecordBox(screen, menu, BoxLine::kDouble);
  DrawEntries(screen, menu);
  while (true) {
    const std::uint16_t key = GetKey(context.keyboard);
    if (key == '*') return;
    switch (MenuKey(key)) {
      case kKeyDown:
        if (current + 1 < menu.count()) {
          Select(screen, current, current + 1);
          ++current;
        }
        break;
      case kKeyUp:
        if (current > 0) {
          Select(screen, current, current - 1);
          --current;
        }
        break;
      case kKeyEscape:
        ClearRecordBox(screen, menu);
        return;
      default:
        break;
    }
  }
}

}  // namespace setup::pages
