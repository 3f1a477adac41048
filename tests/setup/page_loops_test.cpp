/*
 * Feeds scripted keys to the toggle page, list page and choice list loops, then checks the
 * returned flag, the slots and the screen. Keys must be queued before a loop starts, because the
 * loop takes its input from that queue until it commits or is left. The front end keeps one frame
 * per key wait, so frame n shows the effect of keys 0 to n-1. Positions here count from 0.
 */
#include "setup/page_loops.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/setup/setup_fixture.h"
#include "tests/support/recording_front_end.h"

namespace {

using setup::MenuItem;
using setup::MenuKind;

// Pages laid out like the Shadow RAM and Dischetti pages.
constexpr std::array<std::string_view, 2> kOnOff = {"disabilitato", "abilitato"};
constexpr std::array<std::string_view, 3> kHelp = {"menu precedente,", "seleziona opzione,",
                                                   "cambia il tipo"};
// Both toggles index kOnOff with their slot value, so 0 shows "disabilitato" and 1 "abilitato".
// The two slots must differ, or one entry would flip the other.
constexpr std::array<MenuItem, 3> kToggles = {{
    {.label = "  BIOS",
     .options = kOnOff,
     .kind = MenuKind::kToggle,
     .slot = 0,
     .help = kHelp,
     .value_column = 12},
    {.label = "  VIDEO",
     .options = kOnOff,
     .kind = MenuKind::kToggle,
     .slot = 1,
     .help = kHelp,
     .value_column = 12},
    {.label = " * SALVA MODIFICHE *", .kind = MenuKind::kSave, .help = kHelp},
}};
// The width excludes the borders: column 26 plus 23 inner cells puts the right border at column
// 50. Values start at the box column plus value_column, here 26 + 12 = 38.
constexpr MenuItem kTogglePage = {.children = kToggles, .column = 26, .row = 14, .width = 23};

constexpr std::array<std::string_view, 3> kSizes = {"Nessuna", "360  KB", "720  KB"};
// Kept in the same order as kSizes: choosing entry i stores i in the slot, and the page then shows
// kSizes[i].
constexpr std::array<MenuItem, 3> kChoices = {{
    {.label = " Non  installato", .help = kHelp},
    {.label = " Unità 360  KB", .help = kHelp},
    {.label = " Unità 720  KB", .help = kHelp},
}};
constexpr std::array<MenuItem, 2> kLists = {{
    {.label = "  Unità A:",
     .options = kSizes,
     .kind = MenuKind::kChoiceList,
     .children = kChoices,
     .column = 52,
     .row = 14,
     .width = 22,
     .slot = 0,
     .help = kHelp,
     .value_column = 14},
    {.label = " * SALVA MODIFICHE * ", .kind = MenuKind::kSave, .help = kHelp},
}};
constexpr MenuItem kListPage = {.children = kLists, .column = 28, .row = 14, .width = 21};

// Member order matters: the front end and the screen are built from the machine, so machine_ must
// be declared first.
class PageLoopsTest : public ::testing::Test {
 protected:
  PageLoopsTest()
      : machine_(setup_test::MakeMachine(setup_test::ConfigWithCmos({}))),
        front_end_(*machine_),
        screen_(machine_->interrupts()) {
    machine_->SetFrontEnd(&front_end_);
  }
  // front_end_ is destroyed before machine_, so the machine must drop its pointer to it first.
  ~PageLoopsTest() override { machine_->SetFrontEnd(nullptr); }

  // The frame at each wait for a key, before the key is typed.
  const test_support::Frame& Before(int key) const { return front_end_.key_frames().at(key); }
  static std::string Text(const test_support::Frame& frame, int column, int row, int length) {
    return frame.Row(row).substr(column, length);
  }
  static std::uint8_t Attribute(const test_support::Frame& frame, int column, int row) {
    return frame.cells[row * 80 + column].attribute;
  }
  setup::PageInput Input() { return {screen_, machine_->keyboard()}; }

  std::unique_ptr<platform::Machine> machine_;
  test_support::RecordingFrontEnd front_end_;
  setup::Screen screen_;
  setup::EntrySlots slots_{};
};

// Key by key: Enter sets slot 0, "2" moves down, Enter sets slot 1, Down reaches the save entry
// and Enter commits. The result is 1 although the flag passed in was 0.
TEST_F(PageLoopsTest, ATogglePageFlipsItsEntriesAndCommitsThroughItsSaveEntry) {
  front_end_.SetKeys("<Enter>2<Enter><Down><Enter>");
  EXPECT_EQ(setup::RunTogglePage(Input(), kTogglePage, slots_, 0), 1);
  EXPECT_EQ(slots_[0], 1);
  EXPECT_EQ(slots_[1], 1);
  const test_support::Frame& first = Before(0);
  EXPECT_EQ(
      first.Row(14).substr(26, 25),
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Text(first, 27, 15, 23), "  BIOS     disabilitato");
  EXPECT_EQ(Attribute(first, 27, 15), 0x70);
  EXPECT_EQ(Attribute(first, 27, 16), 0x0F);
  EXPECT_EQ(Text(first, 0, 23, 18), "\x18 menu precedente,");
  EXPECT_EQ(Text(Before(1), 27, 15, 21), "  BIOS     abilitato ");
  EXPECT_EQ(Text(Before(2), 0, 23, 25), "\x18\x19 menu precedente, Invio");  // "2" moved to the second entry
  EXPECT_EQ(Attribute(Before(4), 27, 17), 0x70);
  EXPECT_EQ(Text(Before(4), 0, 23, 2), "\x18 ");  // the last entry: no down arrow
}

TEST_F(PageLoopsTest, LeavingATogglePageKeepsTheCommittedValuesAndTheWriteFlag) {
  for (const char* leave : {"<Esc>", "<Up>", "8"}) {
    SCOPED_TRACE(leave);
    slots_ = {};
    // One queue serves both runs below: each takes an Enter and a leaving key. Up and "8" leave
    // because the cursor is still on the first entry.
    front_end_.SetKeys(std::string("<Enter>") + leave + "<Enter>" + leave);
    EXPECT_EQ(setup::RunTogglePage(Input(), kTogglePage, slots_, 0), 0);
    EXPECT_EQ(slots_[0], 0);
    // The flag passed in comes back unchanged when the page is left, so a write already due is not
    // lost.
    EXPECT_EQ(setup::RunTogglePage(Input(), kTogglePage, slots_, 1), 1);
    EXPECT_EQ(slots_[0], 0);
    EXPECT_EQ(front_end_.pending(), 0u);
  }
}

// Enter opens the list on value 1, Down and Enter pick 2, and control returns to the page, where
// Down and Enter commit. Frames 1 and 2 therefore belong to the list, the others to the page.
TEST_F(PageLoopsTest, AListPageShowsAndRunsTheChoiceListOfItsEntry) {
  slots_[0] = 1;
  front_end_.SetKeys("<Enter><Down><Enter><Down><Enter>");
  EXPECT_EQ(setup::RunListPage(Input(), kListPage, slots_, 0), 1);
  EXPECT_EQ(slots_[0], 2);
  const test_support::Frame& first = Before(0);
  EXPECT_EQ(Text(first, 29, 15, 21), "  Unit\x85 A:   360  KB ");
  EXPECT_EQ(Text(first, 52, 14, 1), "\xDA");  // the choice list beside it, single line
  EXPECT_EQ(Text(first, 53, 16, 14), " Unit\x85 360  KB");
  EXPECT_EQ(Attribute(first, 53, 16), 0x0F);
  const test_support::Frame& open = Before(1);
  EXPECT_EQ(Text(open, 52, 14, 1), "\xC9");  // now double, with the keyboard
  EXPECT_EQ(Text(open, 28, 14, 1), "\xDA");  // and the page single
  EXPECT_EQ(Text(open, 29, 15, 1), "\x1A");
  EXPECT_EQ(Attribute(open, 53, 16), 0x70);  // starts on the current value
  EXPECT_EQ(Attribute(Before(2), 53, 17), 0x70);
  const test_support::Frame& chosen = Before(3);
  EXPECT_EQ(Text(chosen, 42, 15, 7), "720  KB");
  EXPECT_EQ(Attribute(chosen, 29, 15), 0x70);
  EXPECT_EQ(Text(chosen, 28, 14, 1), "\xC9");
  EXPECT_EQ(Text(Before(4), 52, 14, 1), " ");  // left with the selection
}

// Up on the first choice leaves the list. From 1, the first Up only moves to 0 and the second
// leaves, so the value stays 1: moving the cursor alone stores nothing.
TEST_F(PageLoopsTest, TheChoiceListLeavesWithoutChoosing) {
  static const struct {
    const char* keys;
    std::uint16_t start, value;
  } kCases[] = {
      {"<Esc>", 2, 2},
      {"<Up>", 0, 0},
      {"<Up><Up>", 1, 1},
      {"<Down><Down><Down><Enter>", 0, 2},  // Down stops at the last choice
  };
  for (const auto& c : kCases) {
    front_end_.SetKeys(c.keys);
    setup::WorkingSlots working{c.start};
    setup::RunChoiceList(Input(), kLists[0], 0, working);
    EXPECT_EQ(working[0], c.value) << c.keys;
    EXPECT_EQ(front_end_.pending(), 0u) << c.keys;
    // 22 inner cells and two borders make the 24 columns that must be blank once the list closes.
    EXPECT_EQ(front_end_.Screen().Row(14).substr(52, 24), std::string(24, ' '));
  }
}

}  // namespace
