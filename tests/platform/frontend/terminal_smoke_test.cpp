// The terminal front end in a real terminal: the demo program runs in a tmux pane of 80 x 25,
// keys are sent with send-keys and the screen is read back with capture-pane (with -e for the
// colours).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_pane.h"

namespace {

// The pid of the program that the pane's shell started (read from /proc, which every Linux has).
std::string ChildOf(const std::string& shell) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold blanks and parentheses, so read after the last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state, parent;
    if (rest >> state >> parent && parent == shell) return entry.path().filename().string();
  }
  return {};
}

class TerminalSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::ToolInstalled("tmux")) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts a shell command in a pane of 80 x 25.
  void Start(const std::string& command) {
    tmux_ = std::make_unique<test_support::TmuxPane>(temp_.path(), command);
    ASSERT_TRUE(tmux_->started()) << "tmux did not start a session";
  }

  // The demo in a shell that reports its status and the terminal modes it left behind.
  std::string DemoCommand(const std::string& options) const {
    return "sh -c '" PLATFORM_DEMO_PATH " --drive C=" + temp_.MakeDir("c") + " " + options +
           "; echo status=$?; stty -a | tr \" ;\" \"\\n\\n\" | grep -x -e icanon -e -icanon -e echo -e "
           "-echo; sleep 60'";
  }

  test_support::TempDir temp_;
  std::unique_ptr<test_support::TmuxPane> tmux_;
};

TEST_F(TerminalSmokeTest, TheDemoDrawsInColoursAndNamesTheKeys) {
  Start(DemoCommand(""));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  const std::string colours = tmux_->Capture(true);
  EXPECT_NE(colours.find("\x1b[93m\x1b[41m Platform demo "), std::string::npos) << "yellow on red title";
  // DOS colours 0-15 in order: red and blue change places in ANSI's numbering.
  EXPECT_NE(colours.find("\x1b[30m██\x1b[34m██\x1b[32m██\x1b[36m██\x1b[31m██\x1b[35m██\x1b[33m██\x1b[37m██"
                         "\x1b[90m██\x1b[94m██\x1b[92m██\x1b[96m██\x1b[91m██\x1b[95m██\x1b[93m██\x1b[97m██"),
            std::string::npos)
      << colours;
  EXPECT_NE(tmux_->Capture().find("╔═════════════════ Platform demo ════════════════╗"), std::string::npos);

  static const struct {
    const char* tmux_key;
    const char* shown;
  } kKeys[] = {
      {"F1", "F1 (3B00h)"},
      {"F12", "F12 (8600h)"},
      {"Up", "Up (4800h)"},
      {"Down", "Down (5000h)"},
      {"Left", "Left (4B00h)"},
      {"Right", "Right (4D00h)"},
      {"Home", "Home (4700h)"},
      {"End", "End (4F00h)"},
      {"PPage", "PgUp (4900h)"},
      {"NPage", "PgDn (5100h)"},
      {"IC", "Ins (5200h)"},
      {"DC", "Del (5300h)"},
      {"BTab", "BackTab (0F00h)"},
      {"Tab", "Tab (0F09h)"},
      {"Enter", "Enter (1C0Dh)"},
      {"BSpace", "Backspace (0E08h)"},
      {"C-Left", "Ctrl-Left (7300h)"},
      {"S-F1", "Shift-F1 (5400h)"},
      {"q", "q (1071h)"},
      {"#", "# (0423h)"},
      {"Space", "Space (3920h)"},
  };
  for (const auto& key : kKeys) {
    tmux_->SendKeys(key.tmux_key);
    EXPECT_TRUE(tmux_->WaitForText(std::string("Last key: ") + key.shown + " ", &last))
        << key.tmux_key << "\n"
        << last;
  }
  tmux_->SendKeys("C-F4");
  EXPECT_TRUE(tmux_->WaitForText(" No drive has more than one disk", &last)) << last;

  tmux_->SendKeys("Escape");
  ASSERT_TRUE(tmux_->WaitForText("status=0", &last)) << last;
  const std::string after = tmux_->Capture();
  // Back on the normal screen: the window is gone, the message written while the screen was up
  // shows now, and the terminal reads lines with echo again.
  EXPECT_EQ(after.find("Platform demo"), std::string::npos) << after;
  EXPECT_NE(after.find("platform-demo: 21 keys"), std::string::npos) << after;
  EXPECT_TRUE(tmux_->WaitForText("\nicanon\necho\n", &last)) << last;
}

TEST_F(TerminalSmokeTest, DiskHotkeyAndATerminalTooSmall) {
  Start(DemoCommand("--drive A=" + temp_.MakeDir("one") + " --label A=ONE --drive A=" + temp_.MakeDir("two") +
                    " --label A=TWO"));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->SendKeys("C-F4");
  EXPECT_TRUE(tmux_->WaitForText(" Disk changed: A: disk 2 of 2 (TWO)", &last)) << last;
  tmux_->SendKeys("C-F4");
  EXPECT_TRUE(tmux_->WaitForText(" Disk changed: A: disk 1 of 2 (ONE)", &last)) << last;

  // 40 columns: every line of the message shows whole.
  tmux_->Resize(40, 12);
  EXPECT_TRUE(
      tmux_->WaitForText("The DOS screen needs a terminal\nof at least 80 x 25 characters;\n"
                         "this one has 40 x 12.\nPlease make it larger.",
                         &last))
      << last;
  tmux_->SendKeys("F5");  // unseen keys are not typed
  tmux_->Resize(80, 25);
  EXPECT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->SendKeys("F6");
  EXPECT_TRUE(tmux_->WaitForText("Last key: F6 (4000h)", &last)) << last;
  tmux_->SendKeys("Escape");
  EXPECT_TRUE(tmux_->WaitForText("platform-demo: 1 keys", &last)) << last;
}

TEST_F(TerminalSmokeTest, LongWorkWithoutWaitingShowsOnTheScreenMeanwhile) {
  Start(DemoCommand(""));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->SendKeys("F9");
  // "Counting: n" is on the screen only while the demo counts without waiting; once it waits
  // again the line says "Counted to".
  EXPECT_TRUE(tmux_->WaitForText("Counting: ", &last)) << last;
  EXPECT_TRUE(tmux_->WaitForText("Counted to ", &last)) << last;
  tmux_->SendKeys("Escape");
  EXPECT_TRUE(tmux_->WaitForText("platform-demo: 1 keys", &last)) << last;
}

TEST_F(TerminalSmokeTest, TerminationRestoresTheTerminal) {
  Start(DemoCommand(""));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  const std::string pid = ChildOf(tmux_->Query("#{pane_pid}"));
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(test_support::RunTool({"kill", "-TERM", pid}).status, 0);
  ASSERT_TRUE(tmux_->WaitForText("status=143", &last)) << last;
  EXPECT_EQ(tmux_->Capture().find("Platform demo"), std::string::npos);
  EXPECT_TRUE(tmux_->WaitForText("\nicanon\necho\n", &last)) << last;
}

TEST_F(TerminalSmokeTest, SuspendAndResume) {
  Start("env -i PATH=/usr/bin:/bin TERM=screen bash --norc --noprofile -i");
  tmux_->SendKeys("PS1='$ '", true);
  tmux_->SendKeys("Enter");
  tmux_->SendKeys(PLATFORM_DEMO_PATH " --drive C=" + temp_.MakeDir("c"), true);
  tmux_->SendKeys("Enter");
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->SendKeys("C-z");
  ASSERT_TRUE(tmux_->WaitForText("Stopped", &last)) << last;
  EXPECT_EQ(tmux_->Capture().find("Platform demo"), std::string::npos);
  tmux_->SendKeys("fg", true);
  tmux_->SendKeys("Enter");
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->SendKeys("F3");
  EXPECT_TRUE(tmux_->WaitForText("Last key: F3 (3D00h)", &last)) << last;
  tmux_->SendKeys("Escape");
  EXPECT_TRUE(tmux_->WaitForText("platform-demo: 1 keys", &last)) << last;
}

}  // namespace
