#include "setup/pages/main_menu.h"

#include <array>

#include "setup/error_list.h"
#include "setup/help_line.h"
#include "setup/keys.h"
#include "setup/menu_drawing.h"
#include "setup/pages/option_pages.h"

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

void DrawMenuEntry(Screen& screen, int i, std::uint8_t attribute) {
  const MenuItem& menu = kMainMenu;
  screen.DrawField(menu.column + 1, menu.row + 1 + i, menu.width, menu.children[i].label, attribute);
}

void ShowHelp(Screen& screen, int i) {
  MainMenuHelpLine(screen, i, kMainMenu.count(), kMainMenu.children[i].help);
}

void DrawPreview(Screen& screen, int entry, const CmosImage& image) {
  if (HasOptionPage(entry)) DrawOptionPreview(screen, entry, image);
}

void ClearPreview(Screen& screen, int entry, const CmosImage& image) {
  if (HasOptionPage(entry)) ClearOptionPreview(screen, entry, image);
}

void Select(Screen& screen, int from, int to, const CmosImage& image) {
  DrawMenuEntry(screen, from, kNormal);
  DrawMenuEntry(screen, to, kSelected);
  ClearPreview(screen, from, image);
  DrawPreview(screen, to, image);
  ShowHelp(screen, to);
}

// The menu box single, the entry marked with an arrow while its page runs; afterwards the page
// gives way to the preview of what it committed.
void OpenOptionPage(MenuContext& context, int entry) {
  Screen& screen = context.screen;
  const MenuItem& menu = kMainMenu;
  DrawRecordBox(screen, menu, BoxLine::kSingle);
  DrawMenuEntry(screen, entry, kNormal);
  screen.FillCells(menu.column + 1, menu.row + 1 + entry, 1, kArrowRight, kBright);
  RunOptionPage({screen, context.keyboard}, entry, context.image);
  ClearRecordBox(screen, OptionPage(entry, context.image.adapter));
  DrawOptionPreview(screen, entry, context.image);
  DrawRecordBox(screen, menu, BoxLine::kDouble);
  DrawMenuEntry(screen, entry, kSelected);
  ShowHelp(screen, entry);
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
  ShowHelp(screen, current);
  DrawRecordBox(screen, menu, BoxLine::kDouble);
  DrawEntries(screen, menu);
  while (true) {
    const std::uint16_t key = GetKey(context.keyboard);
    if (key == '*') return;
    switch (MenuKey(key)) {
      case kKeyDown:
        if (current + 1 < menu.count()) {
          Select(screen, current, current + 1, context.image);
          ++current;
        }
        break;
      case kKeyUp:
        if (current > 0) {
          Select(screen, current, current - 1, context.image);
          --current;
        }
        break;
      case kKeyEnter:
        if (HasOptionPage(current)) OpenOptionPage(context, current);
        break;
      case kKeyEscape:
        ClearRecordBox(screen, menu);
        ClearPreview(screen, current, context.image);
        return;
      default:
        break;
    }
  }
}

}  // namespace setup::pages
