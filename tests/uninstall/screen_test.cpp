// The removal's screens, cell by cell: the installer's title bar, background, question box, quit
// question, progress window and message box, in the installer's default colours.

#include "uninstall/screen/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/machine/machine.h"
#include "tests/support/recording_front_end.h"
#include "uninstall/screen/dialogs.h"
#include "uninstall/screen/progress.h"

namespace {

using test_support::Frame;

constexpr std::uint8_t kTitleAttribute = 0x70;
constexpr std::uint8_t kBackgroundAttribute = 0x71;
constexpr std::uint8_t kWindowText = 0x17;
constexpr std::uint8_t kWindowFrame = 0x1F;  // the window's foreground in its bright form
constexpr std::uint8_t kPromptAttribute = 0x30;
constexpr char kShade = '\xB0';

class RemovalScreen : public ::testing::Test {
 protected:
  RemovalScreen()
      : machine_(platform::MachineConfig{}, platform::time::TimeMode::kVirtual),
        front_end_(machine_),
        screen_(machine_.video(), machine_.text(), machine_.keyboard(), [this] { machine_.Idle(); }) {
    machine_.SetFrontEnd(&front_end_);
    screen_.Prepare("UnInstall");
  }

  // Text of a frame: length cells from (column, row), 1-based.
  static std::string Text(const Frame& frame, int column, int row, int length) {
    return frame.Row(row - 1).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  static std::uint8_t Attribute(const Frame& frame, int column, int row) {
    return frame.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)].attribute;
  }

  platform::Machine machine_;
  test_support::RecordingFrontEnd front_end_;
  uninstall::Screen screen_;
};

TEST_F(RemovalScreen, TheBeginQuestionIsTheInstallersYesNoBox) {
  front_end_.SetKeys("y");
  EXPECT_TRUE(uninstall::QuestionBox(screen_, "Do you want this application removed from your system?"));
  ASSERT_EQ(front_end_.key_frames().size(), 1u);
  const Frame& frame = front_end_.key_frames()[0];
  EXPECT_EQ(Text(frame, 1, 1, 80), std::string(35, ' ') + "UnInstall" + std::string(36, ' '));
  EXPECT_EQ(Attribute(frame, 1, 1), kTitleAttribute);
  EXPECT_EQ(Text(frame, 1, 2, 80), std::string(80, kShade));
  EXPECT_EQ(Attribute(frame, 40, 2), kBackgroundAttribute);
  EXPECT_EQ(Text(frame, 1, 25, 80), std::string(80, ' '));
  // A 44 x 8 single frame at column 19, row 10, the question on rows 12 and 13, the prompt on 15.
  EXPECT_EQ(Text(frame, 19, 10, 44), "\xDA" + std::string(42, '\xC4') + "\xBF");
  EXPECT_EQ(Attribute(frame, 19, 10), kWindowFrame);
  EXPECT_EQ(Text(frame, 19, 17, 44), "\xC0" + std::string(42, '\xC4') + "\xD9");
  EXPECT_EQ(Text(frame, 18, 12, 46),
            kShade + std::string("\xB3 Do you want this application removed     \xB3") + kShade);
  EXPECT_EQ(Text(frame, 21, 13, 40), "from your system?" + std::string(23, ' '));
  EXPECT_EQ(Attribute(frame, 21, 12), kWindowText);
  EXPECT_EQ(Text(frame, 20, 15, 42),
            std::string(8, ' ') + "Press Y for YES, N for NO." + std::string(8, ' '));
  // The box is gone afterwards.
  EXPECT_EQ(front_end_.Screen().Row(9), std::string(80, kShade));
}

TEST_F(RemovalScreen, AnyOtherKeyFlashesThePromptAndEscAsksToQuit) {
  front_end_.SetKeys("x<Esc>nN");
  EXPECT_FALSE(uninstall::QuestionBox(screen_, "Remove it?"));
  const auto& frames = front_end_.key_frames();
  ASSERT_EQ(frames.size(), 4u);
  // After x the prompt was blanked for a moment and is back at the next wait.
  bool blanked = false;
  for (const Frame& idle : front_end_.idle_frames())
    blanked |= Text(idle, 28, 15, 26) == std::string(26, ' ');
  EXPECT_TRUE(blanked);
  EXPECT_EQ(Text(frames[1], 28, 15, 26), "Press Y for YES, N for NO.");
  // The quit question: a frameless 36 x 3 window at column 23, row 21, in the prompt colours.
  EXPECT_EQ(Text(frames[2], 23, 22, 36),
            std::string(5, ' ') + "Do you wish to quit (y/n)?" + std::string(5, ' '));
  EXPECT_EQ(Attribute(frames[2], 28, 22), kPromptAttribute);
  EXPECT_EQ(Text(frames[2], 1, 20, 80), std::string(80, kShade));
  // Declined: the question is drawn again.
  EXPECT_EQ(Text(frames[3], 21, 12, 10), "Remove it?");
  EXPECT_EQ(Text(frames[3], 1, 22, 80), std::string(80, kShade));
}

TEST_F(RemovalScreen, AConfirmedQuitEndsTheRunWithStatusOne) {
  front_end_.SetKeys("<Esc>Y");
  try {
    uninstall::QuestionBox(screen_, "Remove it?");
    ADD_FAILURE() << "the run did not end";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
}

TEST_F(RemovalScreen, TheProgressWindowShowsThePathThePercentageAndTheBar) {
  uninstall::ProgressWindow progress(screen_);
  progress.Show("Removing file:", "C:\\APP\\A\\VERY\\DEEP\\FOLDER\\OF\\THE\\APP\\README.TXT", 1, 4);
  const Frame frame = front_end_.Screen();
  EXPECT_EQ(Text(frame, 19, 7, 44), "\xC9" + std::string(42, '\xCD') + "\xBB");
  EXPECT_EQ(Attribute(frame, 19, 7), kWindowFrame);
  EXPECT_EQ(Text(frame, 21, 9, 40), "Removing file:" + std::string(26, ' '));
  EXPECT_EQ(Text(frame, 21, 10, 40), "C:\\...\\README.TXT" + std::string(23, ' '));
  EXPECT_EQ(Text(frame, 37, 12, 4), " 25%");
  EXPECT_EQ(Text(frame, 21, 13, 40), std::string(10, '\xDB') + std::string(30, '\xB2'));
  EXPECT_EQ(Attribute(frame, 21, 13), 0x1F);
  EXPECT_EQ(Attribute(frame, 31, 13), kWindowText);
  progress.Close();
  EXPECT_EQ(front_end_.Screen().Row(6), std::string(80, kShade));
}

TEST_F(RemovalScreen, TheEndTextWaitsForAnyKeyInABoxOfItsWidth) {
  front_end_.SetKeys("<F1>");
  uninstall::MessageBox(screen_, "This application has been successfully removed from your system.",
                        uninstall::kWindowColours);
  ASSERT_EQ(front_end_.key_frames().size(), 1u);
  const Frame& frame = front_end_.key_frames()[0];
  // Width (64 + 8) / 2 * 2 = 72 at column 5, rows 19 to 23; the text at (72 - 64 - 2) / 2 inside.
  EXPECT_EQ(Text(frame, 5, 19, 72), "\xDA" + std::string(70, '\xC4') + "\xBF");
  EXPECT_EQ(Text(frame, 8, 20, 64), "This application has been successfully removed from your system.");
  EXPECT_EQ(Text(frame, 27, 22, 26), "Press any key to continue.");
  EXPECT_EQ(front_end_.Screen().Row(19), std::string(80, kShade));
}

TEST_F(RemovalScreen, AListLongerThanTheBoxEndsWithHowManyMoreThereAre) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back("C:\\APP\\FILE" + std::to_string(i) + ".TXT: kept");
  front_end_.SetKeys("<Enter>");
  uninstall::ListBox(screen_, "Kept", lines);
  ASSERT_EQ(front_end_.key_frames().size(), 1u);
  const Frame& frame = front_end_.key_frames()[0];
  // 14 lines and the count in a box of 15 + 4 rows from row 3, its title on the top row; the box
  // is as wide as its longest line, the key line, with 8 columns more: 34 from column 24.
  EXPECT_NE(Text(frame, 1, 3, 80).find("Kept"), std::string::npos);
  EXPECT_EQ(Text(frame, 1, 4, 80).find("C:\\APP\\FILE1.TXT: kept"), 25u);
  EXPECT_NE(Text(frame, 1, 17, 80).find("C:\\APP\\FILE14.TXT: kept"), std::string::npos);
  EXPECT_NE(Text(frame, 1, 18, 80).find("... and 6 more"), std::string::npos);
  EXPECT_NE(Text(frame, 1, 20, 80).find("Press any key to continue."), std::string::npos);
  EXPECT_EQ(Text(frame, 1, 22, 80), std::string(80, kShade));
}

}  // namespace
