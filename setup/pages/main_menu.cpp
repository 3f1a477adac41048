/*
 * Shows the main menu and runs the page behind the chosen entry until the user leaves. MainMenu
 * owns the current entry number and passes it to the helpers: Select moves the bar and swaps the
 * previews, OpenPage and OpenHardDiskPage run a page and rebuild what it covered, and
 * LeaveThroughExitPage tells whether to stop. They share a MenuRun, which holds the live clock,
 * while the settings being edited live in the context's CMOS image.
 */
#include "setup/pages/main_menu.h"

#include <array>

#include "setup/error_list.h"
#include "setup/help_line.h"
#include "setup/keys.h"
#include "setup/menu_drawing.h"
#include "setup/pages/clock_page.h"
#include "setup/pages/date_time_entry.h"
#include "setup/pages/exit_page.h"
#include "setup/pages/hard_disk_display.h"
#include "setup/pages/live_clock.h"
#include "setup/pages/option_pages.h"

namespace setup::pages {

namespace {

constexpr std::array<std::string_view, 3> kFirstHelp = {"seleziona funzione,", "uscita dal programma", ""};
constexpr std::array<std::string_view, 3> kEntryHelp = {"seleziona funzione,", "invoca funzione,",
                                                        "uscita dal programma"};

// An entry's position here is its number: it gives the row, and the preview and page are chosen by
// comparing it, so the order cannot change alone. Entry 0 carries the selected attribute, which is
// why the menu, once drawn anew, is moved to another entry by a Select from 0.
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

constexpr std::uint8_t kMonochromeMode = 7;

// Entry i stands at column 29, row 3 + i, and each label fills the 21 cells of the width.
constexpr MenuItem kMainMenu = {.children = kEntries, .column = 28, .row = 2, .width = 21};

void DrawMenuEntry(Screen& screen, int i, std::uint8_t attribute) {
  const MenuItem& menu = kMainMenu;
  screen.DrawField(menu.column + 1, menu.row + 1 + i, menu.width, menu.children[i].label, attribute);
}

void ShowHelp(Screen& screen, int i) {
  MainMenuHelpLine(screen, i, kMainMenu.count(), kMainMenu.children[i].help);
}

// What the menu keeps for the run: the live clock hooked on the timer tick while the menu is up,
// and the services the clock page uses.
struct MenuRun {
  MenuContext& context;
  // Hooks the timer tick when built and unhooks it when the MenuRun goes, so each return from
  // MainMenu gives the interrupt back.
  LiveClock clock;
  EntryServices entry;

  explicit MenuRun(MenuContext& menu_context)
      : context(menu_context),
        clock(menu_context.interrupts, menu_context.defaults.ports, menu_context.screen,
              menu_context.dos.GetCountryInfo()),
        entry{menu_context.screen,
              menu_context.keyboard,
              menu_context.interrupts,
              menu_context.defaults.ports,
              menu_context.dos,
              menu_context.dos.GetCountryInfo(),
              menu_context.start_video_mode == kMonochromeMode} {}
};

// Previews read the image as it is now, so values changed in a page show as soon as its preview is
// drawn again.
void DrawPreview(MenuRun& run, int entry) {
  if (HasOptionPage(entry)) DrawOptionPreview(run.context.screen, entry, run.context.image);
  if (entry == kClockEntry) DrawClockPreview(run.context.screen, run.clock);
  if (entry == kHardDiskEntry) run.context.defaults.hard_disk(HardDiskOperation::kInformation);
}

void ClearPreview(MenuRun& run, int entry) {
  if (HasOptionPage(entry)) ClearOptionPreview(run.context.screen, entry, run.context.image);
  if (entry == kClockEntry) ClearClockPreview(run.context.screen, run.clock);
  if (entry == kHardDiskEntry) ClearInformationBox(run.context.screen);
}

// The old preview goes before the new one is drawn, so that clearing cannot wipe any of the new
// one. The caller updates its own entry number afterwards.
void Select(MenuRun& run, int from, int to) {
  Screen& screen = run.context.screen;
  DrawMenuEntry(screen, from, kNormal);
  DrawMenuEntry(screen, to, kSelected);
  ClearPreview(run, from);
  DrawPreview(run, to);
  ShowHelp(screen, to);
}

// The menu box single and the entry marked with an arrow while its page runs; afterwards the page
// gives way to the entry's preview.
void OpenPage(MenuRun& run, int entry) {
  MenuContext& context = run.context;
  Screen& screen = context.screen;
  const MenuItem& menu = kMainMenu;
  DrawRecordBox(screen, menu, BoxLine::kSingle);
  DrawMenuEntry(screen, entry, kNormal);
  // The arrow goes over the label's first cell, so it must follow DrawMenuEntry; entry 5 gets it
  // on row 2 + 1 + 5 = 8.
  screen.FillCells(menu.column + 1, menu.row + 1 + entry, 1, kArrowRight, kBright);
  if (entry == kClockEntry) {
    ClockPage(run.entry, context.image, run.clock);
    DrawClockPreview(screen, run.clock);
    DrawEntries(screen, menu);
  } else {
    RunOptionPage({screen, context.keyboard}, entry, context.image);
    // The box to clear depends on the adapter as well as the entry, so the page's record is looked
    // up with the adapter now in the image.
    ClearRecordBox(screen, OptionPage(entry, context.image.adapter));
    DrawOptionPreview(screen, entry, context.image);
  }
  DrawRecordBox(screen, menu, BoxLine::kDouble);
  DrawMenuEntry(screen, entry, kSelected);
  ShowHelp(screen, entry);
}

// The page takes the whole work area: the menu is drawn anew after it. A cancel leaves the write
// flag as it was, so that hard disks marked for writing by the defaults stay marked.
void OpenHardDiskPage(MenuRun& run) {
  MenuContext& context = run.context;
  CmosImage& image = context.image;
  if (context.defaults.hard_disk(HardDiskOperation::kPage) == 1) {
    // A commit marks the area to be written and resets its failure, status, configuration and
    // checksum marks together; after a cancel all five keep their values.
    image.write[kHardDiskArea] = 1;
    image.hard_disk_init_failed = 0;
    image.hard_disk_status = kHardDiskGood;
    image.configuration_invalid[kHardDiskArea] = 0;
    image.checksum_bad[kHardDiskArea] = 0;
  }
  context.screen.Clear(1, 2, 78, 21);
  DrawRecordBox(context.screen, kMainMenu, BoxLine::kDouble);
  DrawEntries(context.screen, kMainMenu);
  // MainMenu's entry number is the hard disk already and does not change; the Select only moves
  // the freshly drawn bar there and brings up the drive information.
  Select(run, 0, kHardDiskEntry);
}

// The error list (it shows only while flags are set), then the menu with the current entry
// selected and its preview.
void ShowMenu(MenuRun& run, int current) {
  MenuContext& context = run.context;
  ErrorList(context.image, context.screen, context.keyboard, context.defaults);
  ShowHelp(context.screen, current);
  DrawRecordBox(context.screen, kMainMenu, BoxLine::kDouble);
  DrawEntries(context.screen, kMainMenu);
  // Entry 0 is already the selected one in the record, so there is nothing to move for it.
  if (current != 0) Select(run, 0, current);
}

// True when the user leaves without saving; back in the menu, the screen is drawn anew.
bool LeaveThroughExitPage(MenuRun& run, int current) {
  MenuContext& context = run.context;
  const ExitServices services{context.screen, context.keyboard, context.defaults.ports,
                              context.defaults.hard_disk, context.restart};
  // Other results that come back here lead to the menu again, at the entry the user left from. The
  // second clear below takes the help rows 23 and 24, which lie outside the work area.
  if (ExitPage(services, context.image, run.clock) == kLeaveWithoutSaving) return true;
  context.screen.Clear(1, 2, 78, 21);
  context.screen.Clear(0, 23, 78, 24);
  ShowMenu(run, current);
  return false;
}

}  // namespace

const MenuItem& MainMenuRecord() {
  return kMainMenu;
}

void MainMenu(MenuContext& context) {
  Screen& screen = context.screen;
  // Built before the first ShowMenu, because the previews need the clock.
  MenuRun run(context);
  const MenuItem& menu = kMainMenu;
  int current = 0;
  ShowMenu(run, current);
  while (true) {
    const std::uint16_t key = GetKey(context.keyboard);
    // Tested on the key as read, before MenuKey translates it: the star leaves at once, without
    // the exit page.
    if (key == '*') return;
    switch (MenuKey(key)) {
      case kKeyDown:
        // The bar stops at the last entry, as it does at the first for Up; it does not wrap round,
        // so current stays a valid index.
        if (current + 1 < menu.count()) {
          Select(run, current, current + 1);
          ++current;
        }
        break;
      case kKeyUp:
        if (current > 0) {
          Select(run, current, current - 1);
          --current;
        }
        break;
      case kKeyEnter:
        if (current == 0) {
          ClearRecordBox(screen, menu);
          if (LeaveThroughExitPage(run, current)) return;
        } else if (HasOptionPage(current) || current == kClockEntry) {
          OpenPage(run, current);
        } else if (current == kHardDiskEntry) {
          OpenHardDiskPage(run);
        }
        break;
      case kKeyEscape:
        ClearRecordBox(screen, menu);
        // Esc can come from an entry whose preview is showing, so that has to go along with the
        // menu box before the exit page is drawn.
        ClearPreview(run, current);
        if (LeaveThroughExitPage(run, current)) return;
        break;
      default:
        break;
    }
  }
}

}  // namespace setup::pages
