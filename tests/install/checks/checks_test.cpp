// Processor class, the two refusals, the reboot question and the restart.

#include <gtest/gtest.h>

#include "install/checks/processor.h"
#include "install/checks/reboot.h"
#include "install/checks/refusals.h"
#include "install/ui/keys.h"
#include "platform/hardware/hardware.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

namespace key = install::key;

// The oldest processor gives 88, not 8086, so the values rise from the oldest to the newest.
TEST(DetectProcessorTest, ClassOfTheMachinesProcessor) {
  static const struct {
    platform::hardware::Processor processor;
    std::uint16_t expected;
  } kCases[] = {
      {platform::hardware::Processor::k8086, 88},
      {platform::hardware::Processor::k286, 286},
      {platform::hardware::Processor::k386, 386},
      {platform::hardware::Processor::k486, 486},
  };
  for (const auto& c : kCases) {
    const platform::hardware::Hardware hardware(c.processor, {}, false);
    EXPECT_EQ(install::DetectProcessor(hardware), c.expected) << "expected " << c.expected;
  }
}

// The title screen is drawn before each test, so the windows have a known background to cover and
// to give back.
class ChecksTest : public UiTest {
 protected:
  ChecksTest() { DrawTitleScreen(); }
};

TEST_F(ChecksTest, ProcessorRefusalNamesTheMinimumAndQuitsAfterAKey) {
  Press(key::kEsc);  // any key, Esc included, ends it
  // The key has to be supplied before this call, because the refusal ends the program with status
  // 1 instead of returning to the test.
  EXPECT_EQ(ExitStatus([&] { install::ProcessorRefusal(installer_->screen, 386); }), 1);
  ASSERT_EQ(frames().size(), 1u);
  // Window 50 x 6 at column 16, row 10; the text from column 18 of rows 12-13, broken at width 46.
  EXPECT_EQ(FrameRow(0, 10, 16, 1), "\xDA");
  // The opposite corner follows from the size: column 16 + 50 - 1 = 65, row 10 + 6 - 1 = 15.
  EXPECT_EQ(FrameRow(0, 15, 65, 1), "\xD9");
  // This part with its closing space is exactly 46 characters, the full width, so the number moves
  // to the next row.
  EXPECT_EQ(FrameRow(0, 12, 18, 46), "The program requires a processor no less than ");
  // The class passed in is 386; the text puts 80 in front of it.
  EXPECT_EQ(FrameRow(0, 13, 18, 6), "80386 ");
  EXPECT_EQ(FrameRow(0, 25, 1, 23), "Press any key to quit. ");
  // Read from the machine after the exit, not from the frame: this is the state the refusal leaves
  // behind.
  EXPECT_TRUE(machine_->video().Blink());
}

TEST_F(ChecksTest, ProcessorRefusalWithAScriptPrompt) {
  // A script prompt replaces the sentence only. The processor number is still added after it, with
  // a space on each side.
  installer_->settings.prompts[install::PromptId::kCpuPrompt] = "Needs at least";
  Type(" ");
  EXPECT_EQ(ExitStatus([&] { install::ProcessorRefusal(installer_->screen, 486); }), 1);
  EXPECT_EQ(FrameRow(0, 12, 18, 21), "Needs at least 80486 ");
}

TEST_F(ChecksTest, DiskSpaceRefusal) {
  Type("x");
  EXPECT_EQ(ExitStatus([&] { install::DiskSpaceRefusal(installer_->screen); }), 1);
  // Window 58 x 6 at column 12, row 10; the text from column 15, broken at width 54.
  EXPECT_EQ(FrameRow(0, 10, 12, 1), "\xDA");
  EXPECT_EQ(FrameRow(0, 15, 69, 1), "\xD9");
  // These 51 characters leave 3 of the 54 columns, too few for the next word, which therefore
  // starts row 13.
  EXPECT_EQ(FrameRow(0, 12, 15, 51), "Not enough disk space on the destination drive for ");
  EXPECT_EQ(FrameRow(0, 13, 15, 14), "installation. ");
  EXPECT_EQ(FrameRow(0, 25, 1, 22), "Press any key to quit.");
}

TEST_F(ChecksTest, RebootQuestionShortAndLongPrompts) {
  // x answers nothing, so the question waits again and a second frame is taken before y is read.
  Type("xy");
  EXPECT_TRUE(install::AskReboot(installer_->screen));
  // Window at column 21, row 10, 44 x 7; a short question on row 2 (screen row 12 from column
  // 23), the YesNoPrompt on row 4 (screen row 14 from column 30).
  ASSERT_EQ(frames().size(), 2u);
  EXPECT_EQ(FrameRow(0, 10, 21, 1), "\xDA");
  EXPECT_EQ(FrameRow(0, 16, 64, 1), "\xD9");
  EXPECT_EQ(FrameRow(0, 12, 23, 22), "Do you wish to reboot?");
  EXPECT_EQ(FrameRow(0, 11, 23, 22), std::string(22, ' '));
  EXPECT_EQ(FrameRow(1, 14, 30, 26), "Press Y for YES, N for NO.");
  // Row 12 held the question; after the answer it shows the title background again.
  EXPECT_EQ(Row(12), std::string(80, '\xB0'));

  // This text has 55 characters and does not fit the 40 columns of one row, so it starts one row
  // higher than the short question and takes rows 11 and 12.
  installer_->settings.prompts[install::PromptId::kRebootPrompt] =
      "The installation is complete. Restart the computer now?";
  Type("N");
  EXPECT_FALSE(install::AskReboot(installer_->screen));
  // Frames go on counting within a test: 0 and 1 belong to the first question, so this is frame 2.
  EXPECT_EQ(FrameRow(2, 11, 23, 40), "The installation is complete. Restart   ");
  EXPECT_EQ(FrameRow(2, 12, 23, 17), "the computer now?");
}

TEST_F(ChecksTest, RebootQuestionIsNotDrawnAgainAfterADeclinedQuit) {
  Press(key::kEsc);
  // Esc leads to the quit question, the first n declines it, and the second n answers the reboot
  // question. That makes three frames, and the last one still has to show the reboot question.
  Type("nn");
  EXPECT_FALSE(install::AskReboot(installer_->screen));
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(FrameRow(2, 12, 23, 22), "Do you wish to reboot?");
}

TEST_F(ChecksTest, RestartBlanksTheScreenAndEndsTheProgram) {
  // The restart reaches the caller as a special exit status, after the screen has been cleared.
  EXPECT_EQ(ExitStatus([&] { install::RestartMachine(machine_->video()); }), platform::kMachineRestart);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Row(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(AttributeAt(1, row), 0x07) << "row " << row;
  }
}

}  // namespace
}  // namespace install_test
