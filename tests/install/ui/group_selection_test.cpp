// Check-box group selection.

#include "install/ui/group_selection.h"

#include <gtest/gtest.h>

#include "install/ui/keys.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

namespace key = install::key;

// Every test queues its keys first and then runs the selection to its end in one call, so the
// screen in between can only be checked through the recorded frames. Frame n shows the screen
// after n keys have taken effect: frame 0 is the first drawing, before any key.
class GroupSelectionTest : public UiTest {
 protected:
  // Group 0: a heading and three items, the first one checked; ordinals from first_ordinal.
  void DefineGroup(bool exclusive, std::uint16_t first_ordinal = 0) {
    // An item is the index of its line, counted from 0, and the column of its check character
    // inside the window, counted from 1. Item {1, 2} is therefore the X of "01 [X]": the display
    // starts at the fourth character, which puts '[' in column 1 and X in column 2.
    install::GroupEntry& group = installer_->script.groups[0];
    group.lines = {"xx Select what to install:", "01 [X] Program files", "02 [ ] Examples",
                   "03 [ ] Documentation"};
    group.items = {{1, 2}, {2, 2}, {3, 2}};
    group.width = 26;
    group.exclusive = exclusive;
    group.first_ordinal = first_ordinal;
    // One past the last ordinal: with first_ordinal 4 the three items own the flags 4, 5 and 6,
    // and the end is 7. The sum is an int, hence the cast.
    group.ordinal_end = static_cast<std::uint16_t>(first_ordinal + 3);
    installer_->script.group_count = 1;
  }
  // The whole flag array is passed, and the group's ordinals pick the part that belongs to it. The
  // install:: prefix is needed, since the plain name would find this member instead.
  void SelectGroup() {
    install::SelectGroup(installer_->screen, installer_->script.groups[0], installer_->script.items.selected);
  }
  std::uint8_t Selected(std::size_t ordinal) const { return installer_->script.items.selected[ordinal]; }

  // The group window: width 26, height 6 at column 28, row 10; its check characters in screen
  // column 30, rows 12-14.
  std::string Checks(std::size_t frame) const {
    return FrameRow(frame, 12, 30, 1) + FrameRow(frame, 13, 30, 1) + FrameRow(frame, 14, 30, 1);
  }
};

TEST_F(GroupSelectionTest, ShowsTheLinesFromTheirFourthCharacter) {
  DrawTitleScreen();
  DefineGroup(false);
  Press(key::kEnter);
  SelectGroup();

  EXPECT_EQ(FrameRow(0, 10, 28, 1), "\xDA");
  EXPECT_EQ(FrameRow(0, 15, 53, 1), "\xD9");
  EXPECT_EQ(FrameRow(0, 11, 29, 23), "Select what to install:");
  EXPECT_EQ(FrameRow(0, 12, 29, 17), "[X] Program files");
  EXPECT_EQ(FrameRow(0, 13, 29, 12), "[ ] Examples");
  EXPECT_EQ(FrameRow(0, 25, 1, 19), " [Space] to toggle.");
  // The cursor waits on the first item's check character. The interior starts at column 29, row
  // 11, so item {1, 2} is at column 29 + 2 - 1 = 30, row 11 + 1 = 12.
  EXPECT_EQ(frames()[0].cursor_column, 30);
  EXPECT_EQ(frames()[0].cursor_row, 12);
  EXPECT_EQ(frames()[0].cursor_shape, 0x0007);

  EXPECT_EQ(Selected(0), 1);
  EXPECT_EQ(Selected(1), 0);
  // Removed, the cursor hidden, the EnterkeyPrompt bottom line back.
  EXPECT_EQ(Row(12), std::string(80, '\xB0'));
  EXPECT_EQ(machine_->text().CursorShape(), 0x2000);
  EXPECT_EQ(Row(25, 1, 21), " [Enter] to continue.");
}

TEST_F(GroupSelectionTest, MovementWrapsRound) {
  DefineGroup(false);
  for (const std::uint16_t code :
       {key::kRight, key::kDown, key::kTab, key::kUp, key::kShiftTab, key::kLeft, key::kF2}) {
    Press(code);
  }
  SelectGroup();
  // Row of the current item before each key: right and down go from 12 to 14, tab wraps to 12, up
  // wraps back to 14, then shift-tab and left return to 12. The last frame is taken before F2
  // acts.
  const int expected_rows[] = {12, 13, 14, 12, 14, 13, 12};
  ASSERT_EQ(frames().size(), 7u);
  for (std::size_t frame = 0; frame < 7; ++frame) {
    EXPECT_EQ(frames()[frame].cursor_row, expected_rows[frame]) << "frame " << frame;
    EXPECT_EQ(frames()[frame].cursor_column, 30) << "frame " << frame;
  }
}

// Starting at ordinal 4 separates an item's position from its flag: the second item sets flag 5,
// and flag 0 must stay clear although the group's first item is checked.
TEST_F(GroupSelectionTest, SpaceTogglesAndEnterSetsTheFlagsFromTheFirstOrdinal) {
  DefineGroup(false, 4);
  Press(key::kRight);
  Press(key::kSpace);
  Press(key::kRight);
  Press(key::kSpace);
  Press(key::kSpace);
  Press(key::kEnter);
  SelectGroup();
  EXPECT_EQ(Checks(2), "XX ");
  EXPECT_EQ(Checks(4), "XXX");
  EXPECT_EQ(Checks(5), "XX ");
  EXPECT_EQ(Selected(4), 1);
  EXPECT_EQ(Selected(5), 1);
  EXPECT_EQ(Selected(6), 0);
  EXPECT_EQ(Selected(0), 0);
}

TEST_F(GroupSelectionTest, ExclusiveGroupKeepsOnlyTheCurrentItemChecked) {
  DefineGroup(true);
  Press(key::kRight);
  Press(key::kRight);
  Press(key::kSpace);
  Press(key::kSpace);  // the current item stays checked
  Press(key::kEnter);
  SelectGroup();
  EXPECT_EQ(Checks(0), "X  ");
  // Frame 3 follows the first Space on the third item, which checks it and clears the first one in
  // the same step.
  EXPECT_EQ(Checks(3), "  X");
  EXPECT_EQ(Checks(4), "  X");
  EXPECT_EQ(Selected(0), 0);
  EXPECT_EQ(Selected(1), 0);
  EXPECT_EQ(Selected(2), 1);
}

TEST_F(GroupSelectionTest, NothingCheckedShowsThePopupAndTheSelectionGoesOn) {
  DrawTitleScreen();
  DefineGroup(false);
  Press(key::kSpace);  // unchecks the first item
  Press(key::kEnter);
  Press(key::kF1);  // dismisses the popup (both bytes)
  Press(key::kDown);
  Press(key::kSpace);
  Press(key::kEnter);
  SelectGroup();

  ASSERT_EQ(frames().size(), 6u);
  // "No group is selected." (21) in a 25-column popup at column 28, row 21, prompt colours.
  EXPECT_EQ(FrameRow(2, 22, 28, 25), " No group is selected.   ");
  // FrameAttribute takes the column before the row, while FrameRow takes the row first: this is
  // column 30, row 22.
  EXPECT_EQ(FrameAttribute(2, 30, 22), AttributeOf(3, 0));
  EXPECT_EQ(FrameRow(3, 22, 1, 80), std::string(80, '\xB0'));
  EXPECT_EQ(frames()[3].cursor_row, 12);  // back on the current item
  EXPECT_EQ(frames()[3].cursor_column, 30);
  EXPECT_EQ(Selected(0), 0);
  EXPECT_EQ(Selected(1), 1);
}

TEST_F(GroupSelectionTest, GroupTallerThanTheScreenIsCutAndHiddenItemsDrawNothing) {
  DrawTitleScreen();
  install::GroupEntry& group = installer_->script.groups[0];
  group.lines.assign(25, "xx text");
  group.lines[0] = "01 [X] First";
  group.lines[23] = "02 [ ] Below the screen";
  group.items = {{0, 2}, {23, 2}};
  group.width = 24;
  group.ordinal_end = 2;
  installer_->script.group_count = 1;
  Press(key::kDown);
  Press(key::kSpace);
  Press(key::kEnter);
  SelectGroup();

  // 24 x 27 is cut to rows 1-25 at column 29 (the bottom line drawn over its last row); its 23
  // interior rows hold lines 1-23.
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(FrameRow(0, 1, 29, 24), "\xDA" + std::string(22, '\xC4') + "\xBF");
  EXPECT_EQ(FrameRow(0, 23, 52, 1), "\xB3");
  EXPECT_EQ(FrameRow(0, 2, 30, 9), "[X] First");
  for (std::size_t frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(FrameRow(frame, 24, 30, 5), "text ") << "frame " << frame;
  }
  EXPECT_EQ(Selected(1), 1);
}

TEST_F(GroupSelectionTest, DeclinedQuitDrawsTheGroupAgainWithItsState) {
  DrawTitleScreen();
  DefineGroup(false);
  Press(key::kDown);
  Press(key::kSpace);
  Press(key::kEsc);
  Type("n");
  Press(key::kEnter);
  SelectGroup();
  ASSERT_EQ(frames().size(), 5u);
  // Frame 3 waits for the answer to the quit question, so frame 4 is the first one after "n": both
  // checks and the current item, the second, must have survived.
  EXPECT_EQ(Checks(4), "XX ");
  EXPECT_EQ(frames()[4].cursor_row, 13);
  // The stored lines follow the state when drawn.
  EXPECT_EQ(installer_->script.groups[0].lines[2], "02 [X] Examples");
}

}  // namespace
}  // namespace install_test
