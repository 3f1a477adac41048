/*
 * Holds the option pages as compile-time menu records and ties each main-menu entry to its page,
 * its page loop and its settings area. RunOptionPage finds the entry's row, picks the page, and
 * lets the loop edit the entry's slots in the image; only a committed page then changes the area's
 * flags. The previews draw the same records less their last child, so the save row has to stay
 * last in each page. The display page alone depends on the detected adapter and exists once for
 * each adapter kind.
 */
#include "setup/pages/option_pages.h"

#include <array>
#include <cassert>
#include <string_view>

#include "setup/menu_drawing.h"

namespace setup::pages {

namespace {

using Help = std::array<std::string_view, 3>;

// Help has three lines; the ones not given here are empty views.
constexpr Help kSaveHelp = {"seleziona opzione,", "configura il tipo"};
constexpr Help kToggleHelp = {"menu precedente,", "seleziona opzione,", "cambia il tipo"};
// The slot value is the index: 0 shows the first text, 1 the second, matching the 0 or 1 that
// LoadSettings stores. The two arrays differ only in grammatical gender, to agree with the label.
constexpr std::array<std::string_view, 2> kMasculine = {"disabilitato", "abilitato"};
constexpr std::array<std::string_view, 2> kFeminine = {"disabilitata", "abilitata"};

// slot is the position within the entry's own EntrySlots, not a number across the whole menu, so
// several pages use slot 0.
constexpr MenuItem Toggle(std::string_view label, std::span<const std::string_view> options, int slot,
                          const Help& help, int value_column) {
  return {.label = label,
          .options = options,
          .kind = MenuKind::kToggle,
          .slot = slot,
          .help = help,
          .value_column = value_column};
}

constexpr MenuItem Save(std::string_view label, const Help& help) {
  return {.label = label, .kind = MenuKind::kSave, .help = help};
}

// A page's children point at its entry array, which therefore has static storage and is declared
// before the page.
constexpr std::array<MenuItem, 2> kFastBootEntries = {
    {Toggle(" Fast boot", kMasculine, 0, kToggleHelp, 14), Save(" * SALVA MODIFICHE *", kSaveHelp)}};
constexpr MenuItem kFastBootPage = {.children = kFastBootEntries, .column = 26, .row = 14, .width = 25};

// Slot 0 is the BIOS and slot 1 the video; LoadSettings and WriteShadow use the same numbering, so
// the slots can't be swapped here alone.
constexpr std::array<MenuItem, 3> kShadowEntries = {{
    Toggle("  BIOS", kMasculine, 0, kToggleHelp, 12),
    Toggle("  VIDEO", kMasculine, 1, {"seleziona opzione,", "cambia il tipo"}, 12),
    Save(" * SALVA MODIFICHE *", kSaveHelp),
}};
constexpr MenuItem kShadowPage = {.children = kShadowEntries, .column = 26, .row = 14, .width = 23};

constexpr std::array<MenuItem, 2> kAutoSpeedEntries = {
    {Toggle(" Auto speed", kFeminine, 0, kToggleHelp, 14), Save("   * SALVA MODIFICHE * ", kSaveHelp)}};
constexpr MenuItem kAutoSpeedPage = {.children = kAutoSpeedEntries, .column = 26, .row = 14, .width = 25};

// These texts and kDisketteChoices below keep the same order, so that one slot value means the
// same drive in both: 4 is "1.44 MB" here and the 1.44 MB choice there. A new type goes at the
// same position in both.
constexpr std::array<std::string_view, 5> kDisketteTexts = {"Nessuna", "360  KB", "720  KB", "1.2  MB",
                                                            "1.44 MB"};
constexpr std::array<MenuItem, 5> kDisketteChoices = {{
    {.label = " Non  installato      ",
     .help = {"menu precedente,", "seleziona opzione,", "seleziona nessun tipo"}},
    {.label = " Unità 360  KB        ", .help = {"seleziona opzione,", "seleziona 360 KB"}},
    {.label = " Unità 720  KB (3.5\")", .help = {"seleziona opzione,", "seleziona 720 KB"}},
    {.label = " Unità 1.2  MB        ", .help = {"seleziona opzione,", "seleziona 1.2 MB"}},
    {.label = " Unità 1.44 MB (3.5\")", .help = {"seleziona opzione,", "seleziona 1.44 MB"}},
}};

// Both drives share the texts and the choice list. Slot 0 is drive A, kept in the high half of the
// diskette register, and slot 1 is drive B, in the low half.
constexpr MenuItem DisketteDrive(std::string_view label, int slot, const Help& help) {
  return {.label = label,
          .options = kDisketteTexts,
          .kind = MenuKind::kChoiceList,
          .children = kDisketteChoices,
          .column = 52,
          .row = 14,
          .width = 22,
          .slot = slot,
          .help = help,
          .value_column = 14};
}

constexpr std::array<MenuItem, 3> kDisketteEntries = {{
    DisketteDrive("  Unità A:", 0, {"menu precedente,", "seleziona opzione,", "cambia unità A"}),
    DisketteDrive("  Unità B:", 1, {"seleziona opzione,", "cambia unità B"}),
    Save(" * SALVA MODIFICHE * ", kSaveHelp),
}};
constexpr MenuItem kDischettiPage = {.children = kDisketteEntries, .column = 28, .row = 14, .width = 21};

// The fourth display choice as the detection found it: its label and help in the choice list,
// and its value text in the Monitor page.
struct AdapterChoice {
  std::string_view label;
  std::string_view help;
  std::string_view value_text;
};

// The rows follow the adapter codes upward from kAdapterEga, because MonitorTables subtracts that
// code to get the index. A code past the last row fails to compile, but rows in another order
// would compile and show the wrong name.
constexpr std::array<AdapterChoice, 4> kAdapterChoices = {{
    {"       EGA    ", "seleziona EGA", "        EGA"},
    {"       VGA    ", "seleziona VGA", "        VGA"},
    {"       MCGA   ", "seleziona MCGA", "        MCGA"},
    {" Display speciale", "seleziona adattatori speciali", " Display speciale"},
}};

// The adapter's texts are part of constant tables, so each adapter gets its own set through the
// template parameter. The tables are static, which lets OptionPage return a reference to a page.
template <std::uint8_t kAdapter>
struct MonitorTables {
  static constexpr const AdapterChoice& kFourth = kAdapterChoices[kAdapter - kAdapterEga];
  // Indexed by display value: 0 to 2 are the fixed displays and 3 is the adapter's own.
  // WriteDisplay turns these values into the codes 1, 2, 3 and 0, so the order is tied to it.
  static constexpr std::array<std::string_view, 4> kTexts = {"      CGA      40 col", "      CGA      80 col",
                                                             " Monocromatico 80 col", kFourth.value_text};
  static constexpr std::array<MenuItem, 4> kChoices = {{
      {.label = "       CGA     40 col",
       .help = {"menu precedente,", "seleziona opzione,", "seleziona CGA 40 colonne"}},
      {.label = "       CGA     80 col", .help = {"seleziona opzione,", "seleziona CGA 80 colonne"}},
      {.label = " Monocromatico 80 col",
       .help = {"seleziona opzione,", "seleziona monocromatico 80 colonne"}},
      {.label = kFourth.label, .help = {"seleziona opzione,", kFourth.help}},
  }};
  // The first entry has no label; its value text starts at column 1 and fills the row.
  static constexpr std::array<MenuItem, 2> kEntries = {{
      {.label = "",
       .options = kTexts,
       .kind = MenuKind::kChoiceList,
       .children = kChoices,
       .column = 53,
       .row = 14,
       .width = 23,
       .slot = 0,
       .help = {"menu precedente,", "seleziona opzione,", "cambia tipo di display"},
       .value_column = 1},
      Save(" ** SALVA MODIFICHE **", {"seleziona opzione,", "configura il display"}),
  }};
  static constexpr MenuItem kPage = {.children = kEntries, .column = 27, .row = 14, .width = 23};
};

// Selects between RunTogglePage and RunListPage in RunOptionPage.
enum class PageLoop : std::uint8_t { kToggle, kList };

struct OptionEntry {
  std::size_t entry;
  PageLoop loop;
  Area area;
};

// A new page needs a row here and a case in OptionPage; with the row alone it would open the
// display page.
constexpr std::array<OptionEntry, 5> kOptionEntries = {{
    {kMonitorEntry, PageLoop::kList, kDisplayArea},
    {kFastBootEntry, PageLoop::kToggle, kFastBootArea},
    {kShadowEntry, PageLoop::kToggle, kShadowArea},
    {kAutoSpeedEntry, PageLoop::kToggle, kAutoSpeedArea},
    {kDisketteEntry, PageLoop::kList, kDisketteArea},
}};

// The pointer is into the static table and is null for an entry without an option page.
const OptionEntry* FindOptionEntry(std::size_t entry) {
  for (const OptionEntry& option : kOptionEntries) {
    if (option.entry == entry) return &option;
  }
  return nullptr;
}

// The page without its save entry, for the preview.
MenuItem PreviewRecord(const MenuItem& page) {
  // The copy is shallow: its list of children is shortened by one while the entries themselves
  // stay shared. The Shadow page goes from three children to two. The page must have at least one
  // child, or the subtraction would wrap.
  MenuItem preview = page;
  preview.children = page.children.first(page.children.size() - 1);
  return preview;
}

}  // namespace

bool HasOptionPage(std::size_t entry) {
  return FindOptionEntry(entry) != nullptr;
}

// The returned records are constants that live for the whole run, so callers may hold the
// reference. adapter matters only for the display page.
const MenuItem& OptionPage(std::size_t entry, std::uint8_t adapter) {
  switch (entry) {
    case kFastBootEntry:
      return kFastBootPage;
    case kShadowEntry:
      return kShadowPage;
    case kAutoSpeedEntry:
      return kAutoSpeedPage;
    case kDisketteEntry:
      return kDischettiPage;
    // kMonitorEntry has no case of its own and comes through here to the choice by adapter.
    default:
      break;
  }
  switch (adapter) {
    case kAdapterEga:
      return MonitorTables<kAdapterEga>::kPage;
    case kAdapterVga:
      return MonitorTables<kAdapterVga>::kPage;
    case kAdapterMcga:
      return MonitorTables<kAdapterMcga>::kPage;
    // Adapter codes other than the three above share the special-display page.
    default:
      return MonitorTables<kAdapterSpecial>::kPage;
  }
}

void RunOptionPage(const PageInput& input, std::size_t entry, CmosImage& image) {
  // HasOptionPage must hold for the entry, as the lookup result is dereferenced without another
  // test.
  assert(HasOptionPage(entry));
  const OptionEntry& option = *FindOptionEntry(entry);
  // The adapter comes from the image, so the page and its preview show the same fourth display
  // choice.
  const MenuItem& page = OptionPage(entry, image.adapter);
  EntrySlots& slots = image.slots[entry];
  const std::uint8_t committed = option.loop == PageLoop::kToggle ? RunTogglePage(input, page, slots, 0)
                                                                  : RunListPage(input, page, slots, 0);
  // Any result but 1 leaves the three flags as they were.
  if (committed != 1) return;
  // Nothing reaches the CMOS here: SaveSettings later tests this flag to decide whether the area
  // is written.
  image.write[option.area] = 1;
  image.configuration_invalid[option.area] = 0;
  image.checksum_bad[option.area] = 0;
}

void DrawOptionPreview(Screen& screen, std::size_t entry, const CmosImage& image) {
  const MenuItem preview = PreviewRecord(OptionPage(entry, image.adapter));
  DrawRecordBox(screen, preview, BoxLine::kSingle);
  // Each entry is drawn with the normal attribute, so no row of the preview looks selected.
  for (int i = 0; i < preview.count(); ++i) DrawEntry(screen, preview, i, kNormal, image.slots[entry]);
}

// Builds the same shortened record as DrawOptionPreview, so the cleared box has the size of the
// drawn one.
void ClearOptionPreview(Screen& screen, std::size_t entry, const CmosImage& image) {
  ClearRecordBox(screen, PreviewRecord(OptionPage(entry, image.adapter)));
}

}  // namespace setup::pages
