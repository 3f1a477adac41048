// Keys, the quit question, the shared boxes and the timed waits.

#include "install/ui/dialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "install/files/console_hooks.h"
#include "install/ui/exits.h"
#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

using install::Escape;
namespace key = install::key;

// Exercises the key reader, the quit question hidden behind Esc, the message and question boxes,
// the timed waits and the two ways of ending the program. Input is queued first, then the call
// under test consumes it, and each key wait leaves a captured frame to check. What happens between
// key waits is not in the frames, so tests watch it through hooks for sleeps and waits or through
// the tones that the fixture collects from the speaker. Calls that end the program are wrapped in
// ExitStatus, which hands back the status so that the screen can still be examined.
class DialogsTest : public UiTest {
 protected:
  DialogsTest() {
    machine_->hardware().SetSpeakerSink([this](std::uint32_t frequency) { tones_.push_back(frequency); });
  }
  std::vector<std::uint32_t> tones_;
};

// Esc comes back as a key only with Escape::kReturned; the other mode would turn it into the quit
// question. Returning it that way does not count as a declined quit.
TEST_F(DialogsTest, ReadKeyGivesPlainAndExtendedCodes) {
  Press('a');
  Press(key::kEnter);
  Press(key::kF1);
  Press(key::kPgDn);
  Press(key::kEsc);
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), 'a');
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), key::kEnter);
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), key::kF1);
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), key::kPgDn);
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kReturned), key::kEsc);
  EXPECT_FALSE(installer_->screen.quit_declined());
}

// A declined quit returns 0, which stands for no key, and sets quit_declined so that the caller
// knows the screen was disturbed and may have to draw again.
TEST_F(DialogsTest, QuitQuestionDeclinedReturnsZeroAndRemovesItself) {
  DrawTitleScreen();
  Press(key::kEsc);
  Type("n");
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), 0);
  EXPECT_TRUE(installer_->screen.quit_declined());

  // Frame 1: waiting for the answer. Rows 20-24 repainted, the question centred in a 36-column
  // strip at column 23, rows 21-23, in the prompt colours.
  ASSERT_EQ(frames().size(), 2u);
  // The 26-character question leaves 10 of the 36 columns, 5 on either side, so the text starts at
  // screen column 28.
  EXPECT_EQ(FrameRow(1, 22, 23, 36), "     Do you wish to quit (y/n)?     ");
  EXPECT_EQ(FrameAttribute(1, 28, 22), AttributeOf(3, 0));
  EXPECT_EQ(FrameRow(1, 21, 23, 36), std::string(36, ' '));
  EXPECT_EQ(FrameRow(1, 20, 1, 80), std::string(80, '\xB0'));
  // Afterwards the background is back.
  EXPECT_EQ(Row(22), std::string(80, '\xB0'));
  EXPECT_EQ(Row(25, 1, 10), " [Enter] t");

  // The next call clears the flag.
  Type("z");
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), 'z');
  EXPECT_FALSE(installer_->screen.quit_declined());
}

TEST_F(DialogsTest, QuitConfirmedWithUpperCaseYEndsTheProgramWithStatusOne) {
  DrawTitleScreen();
  // The cursor is hidden first so that the shape checked after the exit can only come from the
  // exit's own restoring.
  machine_->text().SetCursorShape(install::kCursorHidden);
  Press(key::kEsc);
  Type("Y");
  EXPECT_EQ(ExitStatus([&] { install::ReadKey(installer_->screen, Escape::kAsksToQuit); }), 1);
  // PlainExit: blinking back on, "cls", the saved cursor shape.
  EXPECT_TRUE(machine_->video().Blink());
  EXPECT_EQ(machine_->text().CursorShape(), 0x0607);
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(12), std::string(80, ' '));
}

// An extended key has no character, only a scan code. The question has to take the key whole: if
// the code were left behind, the next ReadKey would return it instead of z.
TEST_F(DialogsTest, ExtendedKeyAnswersNoAndLeavesNoCharacterBehind) {
  for (const std::uint16_t answer : {key::kUp, key::kF1, key::kDel}) {
    Press(key::kEsc);
    Press(answer);
    Type("z");
    EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), 0)
        << "answer " << std::hex << answer;
    EXPECT_TRUE(installer_->screen.quit_declined()) << "answer " << std::hex << answer;
    // The scan code (48h "H" for Up) does not come as the next key.
    EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), 'z')
        << "answer " << std::hex << answer;
  }
}

// The quit question takes everything but the yes key as a no, so with j as the yes key a y
// declines. QuestionBox is stricter and waits until one of its two keys comes. Case does not
// matter: J matches j.
TEST_F(DialogsTest, YesNoKeysOfTheScriptAnswerTheQuitQuestion) {
  installer_->settings.yes_key = 'j';
  installer_->settings.no_key = 'n';
  Press(key::kEsc);
  Type("y");
  EXPECT_EQ(install::ReadKey(installer_->screen, Escape::kAsksToQuit), 0);
  EXPECT_TRUE(installer_->screen.quit_declined());
  Press(key::kEsc);
  Type("J");
  EXPECT_EQ(ExitStatus([&] { install::ReadKey(installer_->screen, Escape::kAsksToQuit); }), 1);
}

TEST_F(DialogsTest, QuitPromptTextOfTheScriptIsShown) {
  installer_->settings.prompts[install::PromptId::kQuitPrompt] = "Beenden (j/n)?";
  Press(key::kEsc);
  Type("n");
  install::ReadKey(installer_->screen, Escape::kAsksToQuit);
  // (36 - 14) / 2 + 1 = 12: window column 12 is screen column 34.
  EXPECT_EQ(FrameRow(1, 22, 34, 14), "Beenden (j/n)?");
}

// Texts that fit stay on the first row; longer ones break at the last blank within reach, and that
// blank is dropped. A blank at index 40, just behind a full row, still counts. Without one the
// text is cut at 40, so 45 characters give 40 and 5, and whatever exceeds the second row is lost.
TEST_F(DialogsTest, WriteTwoLinesBreaksAtTheLastBlankInReach) {
  const std::string a35(35, 'a');
  const std::string a40(40, 'a');
  const struct Case {
    std::string text;
    std::string first, second;
    // After a break the column is 2 plus the length of the second row: 5 characters give 7. A full
    // second row is the exception, leaving the position on its last column, 41.
    int column, row;  // the text position left behind
  } kCases[] = {
      {"", "", "", 2, 2},
      {"Hello", "Hello", "", 7, 2},
      {std::string(38, 'x'), std::string(38, 'x'), "", 40, 2},
      {std::string(39, 'x'), std::string(39, 'x'), "", 2, 3},  // n = width - 1: the second row
      {std::string(40, 'x'), std::string(40, 'x'), "", 2, 3},
      {a35 + " bbbbb", a35, "bbbbb", 7, 3},  // 41 characters
      {a40 + " cc", a40, "cc", 4, 3},        // the blank at index 40
      {"aaaaaaaaaa " + std::string(74, 'b'), "aaaaaaaaaa", std::string(40, 'b'), 41,
       3},                                         // 85: the end is lost
      {std::string(45, 'a'), a40, "aaaaa", 7, 3},  // no blank: broken at the width
      {"one two three " + std::string(30, 'z'), "one two three", std::string(30, 'z'), 32, 3},
  };
  for (const Case& c : kCases) {
    machine_->text().SetWindow(1, 1, 80, 25);
    // Both rows are filled with # so that leftovers show up: the call must blank the unused rest
    // of its 40 columns, even for an empty text, and leave column 42 alone.
    for (int row = 2; row <= 3; ++row) install::WriteAt(installer_->screen, 1, row, std::string(80, '#'));
    install::WriteTwoLines(installer_->screen, 2, 2, c.text, 40);
    auto padded = [](std::string line) {
      line.resize(40, ' ');
      return line;
    };
    EXPECT_EQ(Row(2, 2, 40), padded(c.first)) << "text '" << c.text << "'";
    EXPECT_EQ(Row(3, 2, 40), padded(c.second)) << "text '" << c.text << "'";
    EXPECT_EQ(Row(2, 42, 1), "#") << "text '" << c.text << "'";
    EXPECT_EQ(machine_->text().WhereX(), c.column) << "text '" << c.text << "'";
    EXPECT_EQ(machine_->text().WhereY(), c.row) << "text '" << c.text << "'";
  }
}

TEST_F(DialogsTest, ShowMessageFormatsIntoTheFirstTwoRows) {
  install::OpenWindow(installer_->screen, install::FrameStyle::kSingle, 19, 10, 44, 8, {1, 7});
  // The 16-character result is read back over 15 columns, so the missing last letter is due to the
  // check and not to the message.
  install::ShowMessage(installer_->screen, "Copied %d of %s", 3, "five");
  EXPECT_EQ(Row(12, 21, 15), "Copied 3 of fiv");
}

// The widths fit the longer of message and key text plus 8, brought down to an even number and
// held to 80: 26 gives 34, 22 gives 30, 41 gives 48. The column centres the box: (80 - 34) / 2 + 1
// = 24.
TEST_F(DialogsTest, MessageBoxSizeAndPlaceFollowTheLongerText) {
  static const struct {
    std::string message;
    install::MessageKind kind;
    int width, column;
  } kCases[] = {
      {"0123456789", install::MessageKind::kContinue, 34, 24},  // "Press any key to continue." 26
      {"0123456789", install::MessageKind::kQuit, 30, 26},      // "Press any key to quit." 22
      {std::string(41, 'm'), install::MessageKind::kContinue, 48, 17},
      {std::string(100, 'm'), install::MessageKind::kQuit, 80, 1},  // kept on the screen
  };
  for (const auto& c : kCases) {
    DrawTitleScreen();
    machine_->text().SetCursorShape(0x0607);
    // Frames add up over the cases, so the count before the call is the index of the frame this
    // box will leave.
    const std::size_t frame = frames().size();
    Type(" ");
    install::MessageBox(installer_->screen, c.message, c.kind);
    const int right = c.column + c.width - 1;
    const std::string label = c.message.substr(0, 12) + " width " + std::to_string(c.width);
    EXPECT_EQ(FrameRow(frame, 19, c.column, 1), "\xDA") << label;
    EXPECT_EQ(FrameRow(frame, 19, right, 1), "\xBF") << label;
    EXPECT_EQ(FrameRow(frame, 23, c.column, 1), "\xC0") << label;
    EXPECT_EQ(FrameRow(frame, 23, right, 1), "\xD9") << label;
    EXPECT_EQ(FrameAttribute(frame, c.column, 19), AttributeOf(4, 15)) << label;
    // The columns beside the box must still show the background. A box of full width has none,
    // hence the two conditions.
    if (c.column > 1) {
      EXPECT_EQ(FrameRow(frame, 19, c.column - 1, 1), "\xB0") << label;
    }
    if (right < 80) {
      EXPECT_EQ(FrameRow(frame, 19, right + 1, 1), "\xB0") << label;
    }
    // Removed again, the cursor shape put back.
    EXPECT_EQ(Row(19), std::string(80, '\xB0')) << label;
    EXPECT_EQ(machine_->text().CursorShape(), 0x0607) << label;
  }
  // One tone for each of the four boxes: a message box beeps once when it is shown.
  EXPECT_EQ(tones_.size(), 4u);
}

TEST_F(DialogsTest, MessageBoxTextPositions) {
  DrawTitleScreen();
  Type(" ");
  install::MessageBox(installer_->screen, "0123456789", install::MessageKind::kContinue);
  // Interior column (34 - 10 - 2) / 2 = 11 and (34 - 26 - 2) / 2 = 3 of a box at column 24.
  EXPECT_EQ(FrameRow(0, 20, 35, 10), "0123456789");
  EXPECT_EQ(FrameRow(0, 22, 27, 26), "Press any key to continue.");
  EXPECT_EQ(FrameAttribute(0, 35, 20), AttributeOf(4, 7));
}

// Esc merely dismisses the box. Had it raised the quit question, a second key would have been
// needed, and none is queued.
TEST_F(DialogsTest, MessageBoxWaitsForAnyKeyEvenEsc) {
  Press(key::kEsc);
  install::MessageBox(installer_->screen, "Disk full", install::MessageKind::kContinue);
  EXPECT_FALSE(installer_->screen.quit_declined());
  EXPECT_EQ(front_end_->pending(), 0u);
}

// The popup opens over a window that is still in use, so it has to put back that window and its
// colours as well as the background. Otherwise the caller's next output would land in the wrong
// place.
TEST_F(DialogsTest, ErrorPopupIsOneRowAtRow21AndPutsTheColoursBack) {
  DrawTitleScreen();
  install::OpenWindow(installer_->screen, install::FrameStyle::kSingle, 19, 10, 44, 7, {1, 7});
  Type(" ");
  install::ErrorPopup(installer_->screen, "Invalid directory !");
  // Width 19 + 4 = 23 at column 29, rows 20-22.
  EXPECT_EQ(FrameRow(0, 21, 29, 23), " Invalid directory !   ");
  EXPECT_EQ(FrameAttribute(0, 31, 21), AttributeOf(4, 7));
  EXPECT_EQ(FrameRow(0, 20, 28, 1), "\xB0");
  EXPECT_EQ(Row(21), std::string(80, '\xB0'));
  EXPECT_EQ(machine_->text().Attribute(), AttributeOf(1, 7));
  EXPECT_EQ(machine_->text().Window().left, 20);
  EXPECT_EQ(tones_.size(), 1u);
}

TEST_F(DialogsTest, QuestionBoxFlashesItsPromptUntilYesOrNo) {
  DrawTitleScreen();
  Type("xN");
  bool prompt_vanished = false;
  // The prompt is back before the next key wait, so the frames cannot show the flash. The row is
  // sampled during sleeps instead, and one blank sample is enough.
  front_end_->OnSleep([&] { prompt_vanished |= Row(15, 28, 26) == std::string(26, ' '); });
  const std::uint64_t start_ms = machine_->clock().ElapsedMs();
  EXPECT_FALSE(install::QuestionBox(installer_->screen, install::kConfigQuestionBox,
                                    "Do you wish this program to modify your CONFIG.SYS?"));
  // Question on rows 2-3 of the window (screen rows 12-13 from column 21), the prompt on row 5
  // at column (42 - 26) / 2 + 1 = 9.
  ASSERT_EQ(frames().size(), 2u);
  for (std::size_t frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(FrameRow(frame, 12, 21, 40), "Do you wish this program to modify your ");
    EXPECT_EQ(FrameRow(frame, 13, 21, 11), "CONFIG.SYS?");
    EXPECT_EQ(FrameRow(frame, 15, 28, 26), "Press Y for YES, N for NO.");
    EXPECT_EQ(FrameRow(frame, 10, 19, 1), "\xDA");
    EXPECT_EQ(FrameRow(frame, 17, 62, 1), "\xD9");
  }
  // The flash: blanks over the prompt for a moment; the box is gone afterwards.
  EXPECT_TRUE(prompt_vanished);
  EXPECT_GE(machine_->clock().ElapsedMs() - start_ms, 100u);
  // The hook refers to a local variable and is taken off before the second box, whose pauses are
  // of no interest.
  front_end_->OnSleep(nullptr);
  EXPECT_EQ(Row(15), std::string(80, '\xB0'));

  Type("Y");
  EXPECT_TRUE(
      install::QuestionBox(installer_->screen, install::kAutoExecQuestionBox, "Modify AUTOEXEC.BAT?"));
}

// The n answers the quit question and not the box, which would otherwise return false. The box
// then draws itself anew, and the y answers it.
TEST_F(DialogsTest, QuestionBoxDrawsItselfAgainAfterADeclinedQuit) {
  DrawTitleScreen();
  Press(key::kEsc);
  Type("ny");
  EXPECT_TRUE(install::QuestionBox(installer_->screen, install::kConfigQuestionBox, "Change it?"));
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(FrameRow(1, 22, 28, 26), "Do you wish to quit (y/n)?");
  EXPECT_EQ(FrameRow(2, 12, 21, 10), "Change it?");
  EXPECT_EQ(FrameRow(2, 15, 28, 26), "Press Y for YES, N for NO.");
  EXPECT_EQ(FrameRow(2, 22, 1, 80), std::string(80, '\xB0'));
}

TEST_F(DialogsTest, BeepPlaysTheToneAndSwitchesTheSpeakerOff) {
  install::Beep(installer_->screen);
  ASSERT_EQ(tones_.size(), 1u);
  // The timer chip runs at 1193182 Hz and is divided by 460, which gives a tone of 2593 Hz.
  EXPECT_EQ(tones_[0], 1193182u / 460u);
  // Bits 0 and 1 of port 61h gate the timer and the speaker; both must be off or the tone would go
  // on.
  EXPECT_EQ(machine_->hardware().InPort(0x61) & 0x03, 0);
}

// A tick lasts about 55 ms, so 1000 ms come to 18 ticks. The wait may begin in the middle of a
// tick, which shortens the first one, hence a lower bound of 17 ticks and some room above.
TEST_F(DialogsTest, WaitMillisecondsCountsTicks) {
  const std::uint64_t start_ms = machine_->clock().ElapsedMs();
  install::WaitMilliseconds(installer_->screen, 1000);  // 18 ticks
  const std::uint64_t waited = machine_->clock().ElapsedMs() - start_ms;
  EXPECT_GE(waited, 17 * 54u);
  EXPECT_LT(waited, 20 * 56u);
}

// The tick count starts again at midnight, half a second into this wait. A wait that merely
// compared against start plus 36 would miss its end. The elapsed milliseconds do not start again,
// so they can measure it, and the low tick count at the end proves that midnight was passed.
TEST_F(DialogsTest, WaitMillisecondsEndsAcrossMidnight) {
  ASSERT_TRUE(machine_->clock().SetTime(23, 59, 59, 50));
  const std::uint64_t start_ms = machine_->clock().ElapsedMs();
  install::WaitMilliseconds(installer_->screen, 2000);  // 36 ticks, most of them after midnight
  const std::uint64_t waited = machine_->clock().ElapsedMs() - start_ms;
  EXPECT_GE(waited, 35 * 54u);
  EXPECT_LT(waited, 38 * 56u);
  EXPECT_LT(machine_->clock().Ticks(), 100u);
}

TEST_F(DialogsTest, FatalExitShowsTheMessageBoxOnceTheInterfaceIsActive) {
  DrawTitleScreen();
  Type(" ");
  EXPECT_EQ(ExitStatus([&] { install::FatalExit(installer_->screen, "Cannot go on"); }), 1);
  ASSERT_EQ(frames().size(), 1u);
  // A box 30 wide at column 26: the message at interior column 8, the key text at column 3.
  EXPECT_EQ(FrameRow(0, 20, 34, 12), "Cannot go on");
  EXPECT_EQ(FrameRow(0, 22, 29, 22), "Press any key to quit.");
  EXPECT_EQ(Row(20), std::string(80, ' '));  // cleared by "cls"
}

// The order matters for the fatal case: the clean-ups must take the hooks out before the message
// box writes and waits. PlainExit shows no box and waits for no key, so its list of samples stays
// empty.
TEST_F(DialogsTest, ExitsRemoveTheConsoleHooksOfAnExternalProgram) {
  static const struct {
    const char* name;
    bool fatal;
  } kCases[] = {{"FatalExit", true}, {"PlainExit", false}};
  for (const auto& c : kCases) {
    DrawTitleScreen();
    install::InstallConsoleHooks(installer_->files_run, 0x07, 4, 4, 75, 15);
    installer_->exits.Register([this] { install::RemoveConsoleHooks(installer_->files_run); });
    std::vector<bool> installed_at_wait;
    front_end_->OnWait([&](int) { installed_at_wait.push_back(installer_->files.console_hooks.installed); });
    Type(" ");
    EXPECT_EQ(ExitStatus([&] {
                // FatalExit does not return, so the PlainExit below it runs only in the other
                // case.
                if (c.fatal) install::FatalExit(installer_->screen, "Cannot go on");
                install::PlainExit(installer_->screen);
              }),
              1)
        << c.name;
    // FatalExit's message box is shown with the hooks already gone.
    EXPECT_EQ(installed_at_wait, std::vector<bool>(c.fatal ? 1 : 0, false)) << c.name;
    EXPECT_FALSE(installer_->files.console_hooks.installed) << c.name;
    // The hook holds a reference to this round's vector and must be gone before the vector is.
    front_end_->OnWait(nullptr);
  }
}

// Before the interface is active there is no box and no key to wait for, so none is queued. The
// title screen is drawn to show that the clearing comes first; the leading line break then puts
// the message on row 2.
TEST_F(DialogsTest, FatalExitBeforeTheInterfaceIsActivePrintsTheMessage) {
  installer_->exits.set_interface_active(false);
  DrawTitleScreen();
  EXPECT_EQ(ExitStatus([&] { install::FatalExit(installer_->screen, "Script error"); }), 1);
  EXPECT_TRUE(frames().empty());
  // Cleared first, then "\nScript error\n" at the cursor.
  EXPECT_EQ(Row(2, 1, 12), "Script error");
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

}  // namespace
}  // namespace install_test
