// The one-line editor's keys.

#include "install/ui/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

namespace key = install::key;

class LineEditorTest : public UiTest {
 protected:
  LineEditorTest() {
    // Counts calls to the speaker sink whatever value they carry, so the tests rely on one call
    // for each beep. The lambda holds this, and beeps_ is destroyed before the base class part, so
    // nothing may sound once this class's members are gone.
    machine_->hardware().SetSpeakerSink([this](std::uint32_t) { ++beeps_; });
  }
  int beeps_ = 0;
};

// One run of the editor. The expected text is checked twice: as the value handed back and, padded
// with blanks to the width, as the cells of the field.
struct EditCase {
  const char* name;
  const char* initial;
  int width;
  std::vector<std::uint16_t> keys;  // Enter is added at the end
  const char* expected;
  int beeps;
};

// Some results depend on where the cursor stands. "Overwrite backspace blanks" moves left onto C
// and then blanks B, giving "A C" with no gap closed. "Overwrite stops at the width" fills the
// four cells with w, x, y and z, so only q beeps. "Insert in a full field" beeps once at the end
// and once at the start.
TEST_F(LineEditorTest, KeysOfTheEditor) {
  const std::uint16_t x = 'x';
  const EditCase kCases[] = {
      {"typing appends in insert mode", "ABC", 10, {'d', 'e'}, "ABCde", 0},
      {"backspace removes before the cursor", "ABC", 10, {key::kBackspace}, "AB", 0},
      {"backspace in the middle closes the gap", "ABC", 10, {key::kLeft, key::kBackspace}, "AC", 0},
      {"backspace at the start does nothing", "ABC", 10, {key::kHome, key::kBackspace}, "ABC", 0},
      {"del removes at the cursor", "ABC", 10, {key::kHome, key::kDel}, "BC", 0},
      {"del at the end does nothing", "ABC", 10, {key::kDel}, "ABC", 0},
      {"home then typing inserts at the front", "ABC", 10, {key::kHome, x}, "xABC", 0},
      {"left stops at the start", "ABC", 10, {key::kLeft, key::kLeft, key::kLeft, key::kLeft, x}, "xABC", 0},
      {"right stops at the end",
       "ABC",
       10,
       {key::kHome, key::kRight, key::kRight, key::kRight, key::kRight, x},
       "ABCx",
       0},
      {"end after home", "ABC", 10, {key::kHome, key::kEnd, x}, "ABCx", 0},
      {"overwrite replaces", "ABC", 10, {key::kIns, key::kHome, x}, "xBC", 0},
      {"overwrite at the end extends", "ABC", 10, {key::kIns, x, x}, "ABCxx", 0},
      {"overwrite backspace blanks", "ABC", 10, {key::kIns, key::kLeft, key::kBackspace}, "A C", 0},
      {"ins twice is insert again", "ABC", 10, {key::kIns, key::kIns, key::kHome, x}, "xABC", 0},
      {"typed blanks stay", "", 10, {'a', ' ', 'b', ' '}, "a b ", 0},
      {"insert in a full field beeps", "ABCD", 4, {x, key::kHome, x}, "ABCD", 2},
      {"overwrite stops at the width", "ABCD", 4, {key::kIns, key::kHome, 'w', x, 'y', 'z', 'q'}, "wxyz", 1},
      {"extended keys type nothing", "ABC", 10, {key::kF1, key::kUp, key::kPgDn, key::kF2, 0x8500}, "ABC", 0},
      {"esc after a change restores the entry value",
       "ABC",
       10,
       {x, key::kBackspace, key::kBackspace, key::kEsc},
       "ABC",
       0},
      {"esc restores, then editing goes on", "ABC", 10, {key::kHome, key::kDel, key::kEsc, 'd'}, "ABCd", 0},
      {"tab is a character", "", 10, {key::kTab}, "\t", 0},
  };
  for (const EditCase& c : kCases) {
    // The cases share one fixture, so the count, window and cursor are set again for each;
    // otherwise a case would start from what the one before it left.
    beeps_ = 0;
    machine_->text().SetWindow(1, 1, 80, 25);
    // Hidden before the call, so that the check at the end of the loop proves the editor puts the
    // shape back after showing its own cursor.
    machine_->text().SetCursorShape(install::kCursorHidden);
    // The field starts at the cursor position. Positions count from the text window's corner, so
    // with the full-screen window above this is screen column 5, row 3.
    machine_->text().GotoXY(5, 3);
    for (const std::uint16_t code : c.keys) Press(code);
    Press(key::kEnter);
    std::string value = c.initial;
    // The value is edited in place, and the result is the key that ended the editing.
    EXPECT_EQ(install::EditLine(installer_->screen, value, c.width, install::EditStart::kInsertAtEnd),
              key::kEnter)
        << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(beeps_, c.beeps) << c.name;
    std::string field = c.expected;
    // The blanks matter: a character left on the screen after a deletion, or by a longer earlier
    // case, would fail the comparison. For "AB" in a field of 10, eight blanks must follow.
    field.resize(static_cast<std::size_t>(c.width), ' ');
    // The value must hold the tab, but what its cell looks like is left unchecked.
    if (field.find('\t') == std::string::npos) {
      EXPECT_EQ(Row(3, 5, c.width), field) << c.name;
    }
    EXPECT_EQ(machine_->text().CursorShape(), install::kCursorHidden) << c.name;
  }
}

TEST_F(LineEditorTest, CursorFollowsTheEditAndShowsTheMode) {
  machine_->text().SetWindow(1, 1, 80, 25);
  machine_->text().GotoXY(5, 3);
  for (const std::uint16_t code : {key::kLeft, key::kIns, key::kHome, key::kEnter}) Press(code);
  std::string value = "ABC";
  install::EditLine(installer_->screen, value, 10, install::EditStart::kInsertAtEnd);
  ASSERT_EQ(frames().size(), 4u);
  EXPECT_EQ(frames()[0].cursor_column, 8);  // after "ABC"
  EXPECT_EQ(frames()[0].cursor_row, 3);
  EXPECT_EQ(frames()[0].cursor_shape, 0x0607);
  EXPECT_EQ(frames()[1].cursor_column, 7);
  EXPECT_EQ(frames()[2].cursor_shape, 0x0007);  // overwrite
  EXPECT_EQ(frames()[3].cursor_column, 5);
}

TEST_F(LineEditorTest, ValueLongerThanTheFieldKeepsToTheFieldsCells) {
  // A 40-column field at column 2 of a 44-column box's interior: its right margin must stay blank.
  install::OpenWindow(installer_->screen, install::FrameStyle::kSingle, 19, 10, 44, 8, {1, 7});
  // The interior starts at column 20, row 11, so the field begins at screen column 21, row 15, and
  // its 40 cells end at column 60. Column 61 is the margin.
  machine_->text().GotoXY(2, 5);
  Type("x");
  Press(key::kEnter);
  std::string value = std::string(40, 'v') + "lost!";
  install::EditLine(installer_->screen, value, 40, install::EditStart::kInsertAtEnd);
  ASSERT_EQ(frames().size(), 2u);
  EXPECT_EQ(FrameRow(0, 15, 21, 41), std::string(40, 'v') + " ");
  // Just past the 40 characters that were kept, which is the margin cell. The cursor may stand
  // there, but nothing may be written there.
  EXPECT_EQ(frames()[0].cursor_column, 61);
  EXPECT_EQ(beeps_, 1);  // the field is full
  EXPECT_EQ(value, std::string(40, 'v'));
}

// Esc on an unchanged value asks whether to quit, while after a change it restores the value, as
// the cases above show. A declined question must not count as a change, or the second Esc would
// restore instead of asking.
TEST_F(LineEditorTest, DeclinedQuitChangesNothingAndEscStillAsks) {
  machine_->text().SetWindow(1, 1, 80, 25);
  machine_->text().GotoXY(5, 3);
  Press(key::kEsc);
  Type("n");
  Press(key::kEsc);
  Type("n");
  Press(key::kEnter);
  std::string value = "ABC";
  install::EditLine(installer_->screen, value, 10, install::EditStart::kInsertAtEnd);
  EXPECT_EQ(value, "ABC");
  // Both Esc keys asked the question (frames 1 and 3 wait for its answer).
  ASSERT_EQ(frames().size(), 5u);
  EXPECT_EQ(FrameRow(1, 22, 28, 26), "Do you wish to quit (y/n)?");
  EXPECT_EQ(FrameRow(3, 22, 28, 26), "Do you wish to quit (y/n)?");
}

}  // namespace
}  // namespace install_test
