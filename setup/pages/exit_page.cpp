/*
 * Runs the key loop of the exit menu and draws the summaries of the settings above it. ExitPage
 * keeps two independent positions: the selected choice, moved with Up and Down through
 * SelectChoice, and the summary page, turned with PgUp and PgDn through ShowSummaryPage. The
 * summaries take their values from the CmosImage, except that the drive boxes are left to the
 * hard-disk module. The live clock is borrowed for the second summary, then switched off and put
 * back before ExitPage returns.
 */
#include "setup/pages/exit_page.h"

#include <array>
#include <string_view>

#include "setup/help_line.h"
#include "setup/keys.h"
#include "setup/menu_drawing.h"
#include "setup/settings.h"

namespace setup::pages {

namespace {

constexpr std::array<MenuItem, 3> kChoices = {{
    {.label = "   Cambia parametri  ",
     .kind = MenuKind::kExitChoice,
     .help = {"menu precedente,", "seleziona opzione,", "menu precedente"}},
    {.label = "  Esce senza salvare ",
     .kind = MenuKind::kExitChoice,
     .help = {"seleziona opzione,", "esce senza salvare"}},
    {.label = " ** ESCE E SALVA **  ",
     .kind = MenuKind::kExitChoice,
     .help = {"seleziona opzione,", "esce e salva la configurazione"}},
}};
constexpr MenuItem kExitPage = {.children = kChoices, .column = 28, .row = 17, .width = 21};

constexpr LiveClock::Place kSummaryClock = {52, 3};
constexpr int kLabelColumn = 4;
// 4 + 48 = 52: a label field ends just before kValueColumn, so drawing a label leaves the value's
// cells alone.
constexpr int kLabelWidth = 48;
constexpr int kValueColumn = 52;
constexpr int kHintRow = 24;
constexpr int kLastSummaryPage = 2;

constexpr std::array<std::string_view, 2> kMasculine = {"disabilitato", "abilitato"};
constexpr std::array<std::string_view, 2> kFeminine = {"disabilitata", "abilitata"};
constexpr std::array<std::string_view, 5> kDiskettes = {"Nessuna", "360  KB", "720  KB", "1.2  MB",
                                                        "1.44 MB"};
constexpr std::array<std::string_view, 4> kAdapterNames = {" EGA", " VGA", " MCGA", " Display speciale"};

// Three monitor values name the display on their own. With another value the adapter decides,
// counted from kAdapterEga: kAdapterEga itself gives EGA, the value one above it VGA.
std::string_view DisplayName(const CmosImage& image) {
  switch (image.slots[kMonitorEntry][0]) {
    case kCga40:
      return " CGA     40 col";
    case kCga80:
      return " CGA     80 col";
    case kMono80:
      return " Monocromatico 80 col";
    default:
      return kAdapterNames[image.adapter - kAdapterEga];
  }
}

// A value past the end of the list shows as entry 0 instead of reading beyond it: with kDiskettes,
// 4 gives 1.44 MB and 5 gives Nessuna.
template <std::size_t N>
std::string_view Text(const std::array<std::string_view, N>& texts, std::uint16_t value) {
  return texts[value < N ? value : 0];
}

void Label(Screen& screen, int row, std::string_view label, std::uint8_t attribute = kNormal) {
  screen.DrawField(kLabelColumn, row, kLabelWidth, label, attribute);
}

void Value(Screen& screen, int column, int row, std::string_view value) {
  screen.SetCursorPos(column, row);
  screen.Print(value);
}

// Prints at the cursor, so that hints can follow one another; StartHints has to run first to blank
// the row and put the cursor at its start.
void Hint(Screen& screen, std::string_view key, std::string_view text) {
  PrintAttributed(screen, key, kBright);
  screen.Print(" ");
  screen.Print(text);
}

void StartHints(Screen& screen) {
  screen.FillCells(0, kHintRow, 79, ' ', kNormal);
  screen.SetCursorPos(0, kHintRow);
}

void FirstSummary(Screen& screen, const CmosImage& image) {
  Label(screen, 3, "Memoria                 Memoria estesa    ");
  screen.SetCursorPos(57, 3);
  screen.MiniPrintf("%d %s", {unsigned{image.extended_memory_kb}, std::string_view("Kb")});
  Label(screen, 4, "                        Memoria di base   ");
  screen.SetCursorPos(57, 4);
  screen.MiniPrintf("%d %s", {unsigned{image.base_memory_kb}, std::string_view("Kb")});
  // This clear has to come before the display type is drawn, because row 7 lies inside it.
  screen.Clear(1, 5, 78, 8);
  Label(screen, 7, "Tipo display");
  Value(screen, 56, 7, DisplayName(image));
  Label(screen, 9, "Fast boot");
  Value(screen, kValueColumn, 9,
        image.slots[kFastBootEntry][0] != 0 ? "     abilitato" : "     disabilitato");
  Label(screen, 11, "Shadow RAM              BIOS               ");
  Value(screen, kValueColumn, 11, Text(kMasculine, image.slots[kShadowEntry][0]));
  Label(screen, 12, "                        VIDEO              ");
  Value(screen, kValueColumn, 12, Text(kMasculine, image.slots[kShadowEntry][1]));
  StartHints(screen);
  Hint(screen, "PgDn", "pagina successiva");
}

void SecondSummary(Screen& screen, const CmosImage& image) {
  // The flagged attribute 87h shows as blinking bright white.
  const bool time_invalid = image.time_invalid_time != 0 || image.time_invalid_date != 0;
  // One flag, for the time or for the date, is enough to make both labels blink. The values beside
  // them come from the live clock.
  const std::uint8_t clock_attribute = time_invalid ? kBlinkingBright : kNormal;
  Label(screen, 3, "Real-time clock              Ora  ", clock_attribute);
  Label(screen, 4, "                             Data ", clock_attribute);
  Label(screen, 7, "Auto speed");
  Value(screen, kValueColumn, 7, Text(kFeminine, image.slots[kAutoSpeedEntry][0]));
  Label(screen, 10, "Coprocessore");
  Value(screen, kValueColumn, 10, image.coprocessor_present != 0 ? "installato" : "non installato");
  Label(screen, 13, "Unità dischetti              Unità A: ");
  Value(screen, kValueColumn, 13, Text(kDiskettes, image.slots[kDisketteEntry][0]));
  Label(screen, 14, "                             Unità B: ");
  Value(screen, kValueColumn, 14, Text(kDiskettes, image.slots[kDisketteEntry][1]));
  StartHints(screen);
  Hint(screen, "PgUp", "pagina precedente,");
  screen.Print(" ");
  Hint(screen, "PgDn", "pagina successiva");
}

void ThirdSummary(const ExitServices& services, const CmosImage& image) {
  Screen& screen = services.screen;
  screen.SetCursorPos(kLabelColumn, 4);
  PrintAttributed(screen, "Hard disk drive", image.hard_disk_init_failed != 0 ? kBlinkingBright : kBright);
  // The module draws from its own drive data; the image supplies only the failure flag for the
  // heading.
  services.hard_disk(HardDiskOperation::kSummary);
  StartHints(screen);
  Hint(screen, "PgUp", "pagina precedente");
}

// The entry at from is drawn before the one at to, so equal indexes, as in the first call with 0
// and 0, leave that entry highlighted.
void SelectChoice(Screen& screen, int from, int to) {
  const WorkingSlots none{};
  DrawEntry(screen, kExitPage, from, kNormal, none);
  DrawEntry(screen, kExitPage, to, kSelected, none);
}

// Summary page 0, 1 or 2 over rows 2-15 with its hints on row 24; the live clock shows on page 1
// only.
void ShowSummaryPage(const ExitServices& services, const CmosImage& image, LiveClock& clock, int page) {
  Screen& screen = services.screen;
  if (page == 1) {
    screen.Clear(1, 2, 78, 15);
    SecondSummary(screen, image);
    clock.SwitchOn();
    return;
  }
  // The clock stops before the area is cleared, so that it cannot write its time over the next
  // page.
  clock.SwitchOff();
  if (page == 0) {
    screen.Clear(1, 2, 78, 15);
    FirstSummary(screen, image);
  } else {
    // Page 2 is reached only from page 1, whose text begins at column 4, so columns 1 to 3 hold
    // nothing to clear. Page 1 clears from column 1 on the way back, which also removes the left
    // border of the first drive box in column 3.
    screen.Clear(kLabelColumn, 2, 78, 15);
    ThirdSummary(services, image);
  }
}

}  // namespace

std::uint8_t ExitPage(const ExitServices& services, const CmosImage& image, LiveClock& clock) {
  Screen& screen = services.screen;
  DrawRecordBox(screen, kExitPage, BoxLine::kDouble);
  DrawEntries(screen, kExitPage);
  SelectChoice(screen, 0, 0);
  const LiveClock::Place old_place = clock.MoveTo(kSummaryClock);
  int page = 0;
  ShowSummaryPage(services, image, clock, page);
  int current = 0;
  std::uint8_t result = kBackToMenu;
  while (true) {
    PageHelpLine(screen, current, kExitPage.count(), kChoices[current].help);
    const std::uint16_t key = MenuKey(GetKey(services.keyboard));
    // Up on the first choice leaves the page as Esc does, so the Up branch further down cannot
    // take current below 0.
    if (key == kKeyEscape || (key == kKeyUp && current == 0) || (key == kKeyEnter && current == 0)) break;
    if (key == kKeyEnter && current == 1) {
      result = kLeaveWithoutSaving;
      break;
    }
    // Enter on choices 0 and 1 has already left the loop, so this is choice 2. The clock is
    // stopped before the settings are written.
    if (key == kKeyEnter) {
      clock.SwitchOff();
      SaveSettings(image, services.ports, services.hard_disk);
      services.restart();
    } else if ((key == kKeyDown && current + 1 < kExitPage.count()) || key == kKeyUp) {
      const int next = current + (key == kKeyDown ? 1 : -1);
      SelectChoice(screen, current, next);
      current = next;
    } else if ((key == kKeyPageDown && page < kLastSummaryPage) || (key == kKeyPageUp && page > 0)) {
      page += key == kKeyPageDown ? 1 : -1;
      ShowSummaryPage(services, image, clock, page);
    }
  }
  // Page 1 may still be showing, so the clock is stopped before it goes back to its old place.
  clock.SwitchOff();
  clock.MoveTo(old_place);
  return result;
}

}  // namespace setup::pages
