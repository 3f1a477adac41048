/*
 * Runs the box that holds the time and date entries beside the live clock. ClockPage moves the
 * selection and hands Enter to RunEntry, which opens a second box, lets the typed entry set the
 * clock, and restores the page's border and selection for the loop. The preview functions draw and
 * clear the same box from the same record, so its geometry has to be changed in one place only.
 */
#include "setup/pages/clock_page.h"

#include <array>

#include "setup/help_line.h"
#include "setup/keys.h"
#include "setup/menu_drawing.h"

namespace setup::pages {

namespace {

// The entries are drawn 8 columns wide, so that the selection leaves the clock beside them alone.
constexpr int kEntryWidth = 8;
// Column 57 leaves one blank after the border at 55, and a date of ten characters ends at 66, one
// blank before the border at 68. Row 15 takes the template and row 16 the editor, between the
// borders on rows 14 and 17.
constexpr int kEntryColumn = 57;
constexpr int kEntryRow = 15;

// PageHelpLine reads three texts for the first entry but two for a later one, so the date entry
// leaves its third text empty.
constexpr std::array<MenuItem, 2> kClockEntries = {{
    {.label = "  Ora ",
     .kind = MenuKind::kTextEntry,
     .help = {"menu precedente,", "seleziona opzione,", "configura l'ora"}},
    {.label = "  Data", .kind = MenuKind::kTextEntry, .help = {"seleziona opzione,", "configura la data"}},
}};
// The right border falls at 28 + 21 + 1 = 50 and the bottom one at 14 + 2 + 1 = 17, so the box
// stays clear of the entry box that starts at column 55.
constexpr MenuItem kClockPage = {.children = kClockEntries, .column = 28, .row = 14, .width = 21};

// The box an entry is typed in (inner width 12: the template and the editor), with its help texts.
constexpr int kEntryBoxLeft = 55, kEntryBoxTop = 14, kEntryBoxRight = 68, kEntryBoxBottom = 17;
constexpr std::array<std::string_view, 2> kTimeHelp = {"Introdurre l'ora, e premere", "menu precedente"};
constexpr std::array<std::string_view, 2> kDateHelp = {"Introdurre la data, e premere", "menu precedente"};

void DrawClockEntry(Screen& screen, int i, std::uint8_t attribute) {
  screen.DrawField(kClockPage.column + 1, kClockPage.row + 1 + i, kEntryWidth, kClockEntries[i].label,
                   attribute);
}

void DrawClockEntries(Screen& screen) {
  for (int i = 0; i < kClockPage.count(); ++i) DrawClockEntry(screen, i, kNormal);
}

void EntryHelpLine(Screen& screen, const std::array<std::string_view, 2>& help) {
  screen.FillCells(0, kHelpRow, 79, ' ', kNormal);
  screen.SetCursorPos(3, kHelpRow);
  screen.Print(help[0]);
  PrintKeyName(screen, "Invio");
  screen.Print(help[1]);
}

void RunEntry(const EntryServices& services, CmosImage& image, LiveClock& clock, int i) {
  Screen& screen = services.screen;
  DrawRecordBox(screen, kClockPage, BoxLine::kSingle);
  DrawClockEntry(screen, i, kNormal);
  // The arrow covers the leading blank of the label, and the DrawClockEntry at the end draws over
  // it.
  screen.FillCells(kClockPage.column + 1, kClockPage.row + 1 + i, 1, kArrowRight, kBright);
  screen.DrawBox(kEntryBoxLeft, kEntryBoxTop, kEntryBoxRight, kEntryBoxBottom, BoxLine::kDouble);
  if (i == 0) {
    EntryHelpLine(screen, kTimeHelp);
    TimeEntry(services, image, kEntryColumn, kEntryRow);
  } else {
    EntryHelpLine(screen, kDateHelp);
    DateEntry(services, image, kEntryColumn, kEntryRow);
  }
  // Needed however the entry ended, since a rejected one can leave its template and typed text in
  // the box.
  screen.Clear(kEntryBoxLeft, kEntryBoxTop, kEntryBoxRight, kEntryBoxBottom);
  clock.SwitchOn();  // shows a new date at once, not only when the next second comes
  DrawRecordBox(screen, kClockPage, BoxLine::kDouble);
  DrawClockEntry(screen, i, kSelected);
}

}  // namespace

void ClockPage(const EntryServices& services, CmosImage& image, LiveClock& clock) {
  Screen& screen = services.screen;
  DrawRecordBox(screen, kClockPage, BoxLine::kDouble);
  DrawClockEntries(screen);
  clock.SwitchOn();
  int current = 0;
  DrawClockEntry(screen, current, kSelected);
  while (true) {
    PageHelpLine(screen, current, kClockPage.count(), kClockEntries[current].help);
    const std::uint16_t key = MenuKey(GetKey(services.keyboard));
    if (key == kKeyEscape || (key == kKeyUp && current == 0)) return;
    if (key == kKeyEnter) {
      RunEntry(services, image, clock, current);
    } else if ((key == kKeyDown && current + 1 < kClockPage.count()) || key == kKeyUp) {
      // Up on the first entry has returned above, so the index stays within the two entries.
      DrawClockEntry(screen, current, kNormal);
      current += key == kKeyDown ? 1 : -1;
      DrawClockEntry(screen, current, kSelected);
    }
  }
}

void DrawClockPreview(Screen& screen, LiveClock& clock) {
  DrawRecordBox(screen, kClockPage, BoxLine::kSingle);
  DrawClockEntries(screen);
  clock.SwitchOn();
}

void ClearClockPreview(Screen& screen, LiveClock& clock) {
  // Off before the box is cleared, so that no later tick prints into the empty area.
  clock.SwitchOff();
  ClearRecordBox(screen, kClockPage);
}

}  // namespace setup::pages
