// The destination boxes by ask mode, the ASK box and directory creation.

#include <gtest/gtest.h>

#include "install/destinations.h"
#include "install/files/ensure_directory.h"
#include "install/ui/keys.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

namespace key = install::key;

// Checks how the installer asks for its target directories, or takes them unasked, and then
// creates, logs and measures them. The fixture paints a title screen and starts from C:\NEWFILES
// in mode 0; tests that need another start replace it through SetDefaultDir. Keys are queued
// before the call under test, because that call runs to its end without coming back to the test in
// between. Assertions then read the screens captured at the key waits: frame n shows what stood
// there before key n, counted from zero, was taken, while Row reads what is left afterwards.
class DestinationTest : public UiTest {
 protected:
  DestinationTest() {
    DrawTitleScreen();
    SetDefaultDir("C:\\NEWFILES", 0);
  }
  // The mode picks what the box lets the user edit: 0 the whole path, 1 the directory behind a
  // fixed drive root, 2 the drive letter alone, 3 nothing, with no box at all. The empty middle
  // text makes the box ask the standard question for its mode.
  void SetDefaultDir(const std::string& directory, std::uint8_t mode) {
    installer_->settings.default_dir = {directory, "", mode};
  }
  const std::string& default_dir() const { return installer_->settings.default_dir.directory; }
  void PressTimes(std::uint16_t code, int times) {
    for (int i = 0; i < times; ++i) Press(code);
  }
};

// The box is at column 19, row 10; its interior starts at column 20, row 11.
TEST_F(DestinationTest, DriveAndDirectoryModeEditsTheWholePath) {
  // Enter alone accepts the offered path, so the single captured frame shows the box exactly as it
  // opens.
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  ASSERT_EQ(frames().size(), 1u);
  // A question longer than 40 characters: 8 rows, the field on row 5 from column 2.
  EXPECT_EQ(FrameRow(0, 12, 21, 40), "Please enter the destination drive and  ");
  EXPECT_EQ(FrameRow(0, 13, 21, 10), "directory:");
  // The field is 40 columns wide, 21 to 60: 11 characters of path and 29 blanks. The attribute
  // checks at 60 and 61 pin down its right edge.
  EXPECT_EQ(FrameRow(0, 15, 21, 40), "C:\\NEWFILES" + std::string(29, ' '));
  EXPECT_EQ(FrameAttribute(0, 21, 15), AttributeOf(7, 1));
  EXPECT_EQ(FrameAttribute(0, 60, 15), AttributeOf(7, 1));
  EXPECT_EQ(FrameAttribute(0, 61, 15), AttributeOf(1, 15));
  EXPECT_EQ(FrameRow(0, 17, 19, 1), "\xC0");
  // Editing starts behind the last character: column 21 plus the 11 characters of the path is 32.
  EXPECT_EQ(frames()[0].cursor_column, 32);
  EXPECT_EQ(frames()[0].cursor_row, 15);
  EXPECT_EQ(frames()[0].cursor_shape, 0x0607);

  EXPECT_EQ(default_dir(), "C:\\NEWFILES");
  EXPECT_TRUE(IsDirectory("C:\\NEWFILES"));
  EXPECT_EQ(installer_->log.path, "C:\\NEWFILES\\install.log");
  // GetFreeSpace counts drives from 1, so 3 is C. GetCurrentDrive counts from 0, which makes 3
  // stand for D in the next test.
  EXPECT_EQ(installer_->destination_free_bytes, machine_->dos().GetFreeSpace(3).value.free_bytes());
  EXPECT_GT(installer_->destination_free_bytes, 0u);
  EXPECT_EQ(Row(15), std::string(80, '\xB0'));
}

// The log lies in the deepest of the new directories, so the lines for the outer levels can reach
// it only once that directory exists. They still come first, outermost level first, with
// DEFAULTDIR at the end.
TEST_F(DestinationTest, AnotherFullPathOnAnotherDriveIsCreatedLevelByLevel) {
  installer_->settings.uninstall_enabled = true;
  // Eleven backspaces empty the field, one for each character of C:\NEWFILES. The new path is
  // typed in lower case and comes back in upper case.
  PressTimes(key::kBackspace, 11);
  Type("d:\\apps\\tools\\new");
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  EXPECT_EQ(default_dir(), "D:\\APPS\\TOOLS\\NEW");
  EXPECT_TRUE(IsDirectory("D:\\APPS\\TOOLS\\NEW"));
  EXPECT_EQ(machine_->dos().GetCurrentDrive(), 3);
  EXPECT_EQ(ReadDosFile("D:\\APPS\\TOOLS\\NEW\\INSTALL.LOG"),
            "DIRECTORY: D:\\APPS\r\nDIRECTORY: D:\\APPS\\TOOLS\r\nDIRECTORY: D:\\APPS\\TOOLS\\NEW\r\n"
            "DEFAULTDIR: D:\\APPS\\TOOLS\\NEW\r\n");
}

TEST_F(DestinationTest, DirectoryModeKeepsTheDriveRootOutOfTheField) {
  SetDefaultDir("C:\\NEWFILES", 1);
  Press(key::kHome);
  Press(key::kBackspace);  // nothing before the field's start
  PressTimes(key::kDel, 8);
  Type("prog");
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  // A 39-character question: 7 rows, the field on row 4.
  EXPECT_EQ(FrameRow(0, 12, 21, 39), "Please enter the destination directory:");
  EXPECT_EQ(FrameRow(0, 14, 21, 3), "C:\\");
  EXPECT_EQ(FrameAttribute(0, 21, 14), AttributeOf(1, 7));
  EXPECT_EQ(FrameRow(0, 14, 24, 1), " ");
  EXPECT_EQ(FrameAttribute(0, 24, 14), AttributeOf(1, 15));
  // Root and gap take columns 21 to 24, which leaves a field of 36 columns, 25 to 60: 8 characters
  // and 28 blanks. The right edge is the same as in the whole-path box.
  EXPECT_EQ(FrameRow(0, 14, 25, 36), "NEWFILES" + std::string(28, ' '));
  EXPECT_EQ(FrameAttribute(0, 25, 14), AttributeOf(7, 1));
  EXPECT_EQ(FrameAttribute(0, 60, 14), AttributeOf(7, 1));
  EXPECT_EQ(FrameAttribute(0, 61, 14), AttributeOf(1, 15));
  EXPECT_EQ(FrameRow(0, 16, 19, 1), "\xC0");

  EXPECT_EQ(default_dir(), "C:\\PROG");
  EXPECT_TRUE(IsDirectory("C:\\PROG"));
}

// The letter is a field of one column, with the rest of the path shown behind a gap as plain text.
// Frame 1 still shows the d as typed; the change to upper case shows in the result.
TEST_F(DestinationTest, DriveModeReplacesOnlyTheLetter) {
  SetDefaultDir("C:\\NEWFILES", 2);
  Type("d");
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  EXPECT_EQ(FrameRow(0, 12, 21, 35), "Please enter the destination drive:");
  EXPECT_EQ(FrameRow(0, 14, 21, 1), "C");
  EXPECT_EQ(FrameAttribute(0, 21, 14), AttributeOf(7, 1));
  EXPECT_EQ(FrameRow(0, 14, 22, 1), " ");
  EXPECT_EQ(FrameAttribute(0, 22, 14), AttributeOf(1, 15));
  EXPECT_EQ(FrameRow(0, 14, 23, 10), ":\\NEWFILES");
  EXPECT_EQ(FrameAttribute(0, 23, 14), AttributeOf(1, 7));
  // Overwrite mode at the letter, with the underline cursor.
  EXPECT_EQ(frames()[0].cursor_column, 21);
  EXPECT_EQ(frames()[0].cursor_shape, 0x0607);
  EXPECT_EQ(FrameRow(1, 14, 21, 1), "d");
  EXPECT_EQ(frames()[1].cursor_column, 22);

  EXPECT_EQ(default_dir(), "D:\\NEWFILES");
  EXPECT_TRUE(IsDirectory("D:\\NEWFILES"));
}

// Removing "C:" leaves \NEWFILES, which is refused. The box then takes up the refused text again
// instead of the original path, so typing "c:" at its start is enough to mend it.
TEST_F(DestinationTest, PathWithoutDriveShowsThePopupAndTheSameFieldAgain) {
  Press(key::kHome);
  Press(key::kDel);
  Press(key::kDel);
  Press(key::kEnter);
  Type(" ");  // dismisses the popup
  Press(key::kHome);
  Type("c:");
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  // Nine keys make nine frames: four edit and submit, the fifth dismisses the popup (frame 4), and
  // the last four correct the path from frame 5 on.
  ASSERT_EQ(frames().size(), 9u);
  EXPECT_EQ(FrameRow(4, 21, 30, 19), "Invalid directory !");
  EXPECT_EQ(FrameRow(4, 15, 21, 9), "\\NEWFILES");  // the box stays under the popup
  EXPECT_EQ(FrameRow(5, 15, 21, 10), "\\NEWFILES ");
  EXPECT_EQ(FrameRow(5, 21, 30, 19), std::string(19, '\xB0'));
  EXPECT_EQ(default_dir(), "C:\\NEWFILES");
}

// Esc has two stages: on a changed field it puts back the value the box opened with, and on an
// unchanged one it asks to quit. Declining leads back to the field, where Enter still accepts the
// path.
TEST_F(DestinationTest, EscRestoresTheEntryValueThenAsksToQuit) {
  Type("X");
  Press(key::kEsc);
  Press(key::kEsc);
  Type("n");
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  ASSERT_EQ(frames().size(), 5u);
  EXPECT_EQ(FrameRow(1, 15, 21, 13), "C:\\NEWFILESX ");
  EXPECT_EQ(FrameRow(2, 15, 21, 13), "C:\\NEWFILES  ");
  EXPECT_EQ(FrameRow(3, 22, 28, 26), "Do you wish to quit (y/n)?");
  EXPECT_EQ(default_dir(), "C:\\NEWFILES");
}

TEST_F(DestinationTest, EscOnTheUnchangedFieldAndYesQuits) {
  Press(key::kEsc);
  Type("y");
  EXPECT_EQ(ExitStatus([&] { install::AskDestinations(*installer_); }), 1);
}

TEST_F(DestinationTest, AskNothingModeOnlyCreatesTheDirectory) {
  SetDefaultDir("C:\\QUIET\\APP", 3);
  install::AskDestinations(*installer_);
  EXPECT_TRUE(frames().empty());
  EXPECT_TRUE(IsDirectory("C:\\QUIET\\APP"));
  EXPECT_EQ(default_dir(), "C:\\QUIET\\APP");

  // A drive root loses its backslash.
  SetDefaultDir("C:\\", 3);
  install::AskDestinations(*installer_);
  EXPECT_EQ(default_dir(), "C:");
  EXPECT_EQ(installer_->log.path, "C:\\install.log");
}

// Nobody can correct the path in this mode, so a bad drive is not asked for again. Two messages
// appear, each dismissed by one of the spaces, and the call returns with zero free bytes but the
// log path already set.
TEST_F(DestinationTest, AskNothingModeOnABadDriveShowsTheMessagesAndGoesOn) {
  SetDefaultDir("Q:\\APP", 3);
  Type("  ");
  install::AskDestinations(*installer_);
  ASSERT_EQ(frames().size(), 2u);
  // "Invalid drive specification." (28): a box of 36 at column 23, the text at column 26.
  EXPECT_EQ(FrameRow(0, 20, 26, 28), "Invalid drive specification.");
  EXPECT_EQ(FrameRow(1, 20, 26, 28), "Invalid drive specification.");
  EXPECT_EQ(installer_->destination_free_bytes, 0u);
  EXPECT_EQ(installer_->log.path, "Q:\\APP\\install.log");
}

// The first directory is taken unasked, so the one frame belongs to DIR2, which brings its own
// question. $SYSTEM$ is replaced by the first system text before the path is put in upper case.
TEST_F(DestinationTest, VariablesAreSubstitutedAndTheFurtherDirectoriesAsked) {
  SetDefaultDir("c:\\$SYSTEM$", 3);
  installer_->startup.system_texts[0] = "games";
  installer_->settings.dir2 = {"d:\\", "Where should the data go?", 0};
  Press(key::kEnter);
  install::AskDestinations(*installer_);

  EXPECT_EQ(default_dir(), "C:\\GAMES");
  ASSERT_EQ(frames().size(), 1u);  // DIR3 is not used
  EXPECT_EQ(FrameRow(0, 12, 21, 25), "Where should the data go?");
  EXPECT_EQ(FrameRow(0, 14, 21, 4), "D:\\ ");
  EXPECT_EQ(installer_->settings.dir2.directory, "D:\\");  // no trailing backslash removed
}

// The two boxes differ at exactly 40 characters: AskDirectory still uses the low box with the
// field on row 14, while AskText already uses the high one with the field on row 15.
TEST_F(DestinationTest, BoxHeightsAtAFortyCharacterText) {
  const std::string forty(40, 'q');
  std::string path = "C:\\NEWFILES";
  Press(key::kEnter);
  install::AskDirectory(*installer_, path, forty, install::DirectoryAsk::kDriveAndDirectory);
  EXPECT_EQ(FrameRow(0, 16, 19, 1), "\xC0");  // 7 rows
  EXPECT_EQ(FrameRow(0, 14, 21, 11), "C:\\NEWFILES");

  std::string answer = "pre";
  Type("set");
  Press(key::kEnter);
  install::AskText(installer_->screen, answer, forty);
  EXPECT_EQ(FrameRow(1, 17, 19, 1), "\xC0");  // 8 rows
  EXPECT_EQ(FrameRow(1, 15, 21, 3), "pre");
  EXPECT_EQ(answer, "preset");
  EXPECT_EQ(Row(17), std::string(80, '\xB0'));
}

// C:\ONE exists beforehand, so only TWO and THREE are created and logged. An uninstall working
// from the log would thus not find ONE in it. The deepest level is also left as the current
// directory.
TEST_F(DestinationTest, EnsureDirectoryCreatesTheMissingLevelsAndLogsThem) {
  installer_->settings.uninstall_enabled = true;
  installer_->log.path = "C:\\install.log";
  ASSERT_EQ(machine_->dos().MakeDirectory("C:\\ONE"), platform::dos::Error::kNone);

  EXPECT_EQ(install::EnsureDirectory(installer_->files_run, "C:\\ONE\\TWO\\THREE", "C:\\"), 0);

  EXPECT_TRUE(IsDirectory("C:\\ONE\\TWO\\THREE"));
  EXPECT_EQ(machine_->dos().GetCurrentDirectory(3).value, "ONE\\TWO\\THREE");
  EXPECT_EQ(ReadDosFile("C:\\INSTALL.LOG"), "DIRECTORY: C:\\ONE\\TWO\r\nDIRECTORY: C:\\ONE\\TWO\\THREE\r\n");
  EXPECT_TRUE(frames().empty());

  // Existing levels log nothing.
  EXPECT_EQ(install::EnsureDirectory(installer_->files_run, "C:\\ONE\\TWO", ""), 0);
  EXPECT_EQ(ReadDosFile("C:\\INSTALL.LOG"), "DIRECTORY: C:\\ONE\\TWO\r\nDIRECTORY: C:\\ONE\\TWO\\THREE\r\n");
}

TEST_F(DestinationTest, EnsureDirectoryFailsWithAMessage) {
  // A plain file named FILE blocks the path: no directory can be made beneath it. The handle is
  // closed at once because only the name is needed.
  machine_->dos().Close(machine_->dos().Create("C:\\FILE").value);
  Type("  ");
  EXPECT_EQ(install::EnsureDirectory(installer_->files_run, "C:\\FILE\\SUB", "C:\\"), 1);
  EXPECT_EQ(FrameRow(0, 20, 30, 19), "Invalid directory !");
  EXPECT_EQ(install::EnsureDirectory(installer_->files_run, "Q:\\SUB", "Q:\\"), 1);
  EXPECT_EQ(FrameRow(1, 20, 26, 28), "Invalid drive specification.");
}

// Success is 1 and failure 0 here, the reverse of EnsureDirectory. Drives count from 1, so 4 is D
// and 17 is Q.
TEST_F(DestinationTest, CheckDestinationDriveReadsTheFreeSpace) {
  EXPECT_EQ(install::CheckDestinationDrive(*installer_, 4), 1);
  EXPECT_EQ(installer_->destination_free_bytes, machine_->dos().GetFreeSpace(4).value.free_bytes());
  Type(" ");
  EXPECT_EQ(install::CheckDestinationDrive(*installer_, 17), 0);
  EXPECT_EQ(FrameRow(0, 20, 26, 28), "Invalid drive specification.");
}

}  // namespace
}  // namespace install_test
