// The terminal front end in a real terminal: the demo program runs in a tmux pane of 80 x 25,
// keys are sent with send-keys and the screen is read back with capture-pane (with -e for the
// colours).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

std::string Output(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

bool TmuxMissing() {
  return std::system("tmux -V > /dev/null 2>&1") != 0;
}

// A private tmux server with one pane running a shell command.
class Tmux {
 public:
  explicit Tmux(const test_support::TempDir& temp) : base_("tmux -S '" + temp.Join("tmux.sock") + "' ") {}
  ~Tmux() { std::system((base_ + "kill-server > /dev/null 2>&1").c_str()); }

  void Start(const std::string& command) {
    ASSERT_EQ(std::system((base_ + "-f /dev/null new-session -d -x 80 -y 25 \"" + command + "\"").c_str()),
              0);
  }
  void Send(const std::string& keys) { std::system((base_ + "send-keys " + keys).c_str()); }
  void Tmux_(const std::string& command) { std::system((base_ + command + " > /dev/null").c_str()); }
  std::string Screen() { return Output(base_ + "capture-pane -p"); }
  std::string ScreenWithColours() { return Output(base_ + "capture-pane -e -p"); }
  std::string Row(int row) {  // 1-based
    const std::string screen = Screen();
    std::size_t start = 0;
    for (int i = 1; i < row && start != std::string::npos; ++i) {
      start = screen.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return screen.substr(start, screen.find('\n', start) - start);
  }
  // The pid of the program that the pane's shell started (read from /proc, which every Linux has).
  std::string ProgramPid() {
    std::string shell = Output(base_ + "display -p '#{pane_pid}'");
    while (!shell.empty() && shell.back() == '\n') shell.pop_back();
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

  // Waits up to a few seconds for the screen to satisfy ready; the last screen for the message.
  bool WaitFor(const std::function<bool(const std::string&)>& ready, std::string* last = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string screen;
    do {
      screen = Screen();
      if (ready(screen)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    if (last != nullptr) *last = screen;
    return false;
  }
  bool WaitForText(const std::string& text, std::string* last = nullptr) {
    return WaitFor([&text](const std::string& screen) { return screen.find(text) != std::string::npos; },
                   last);
  }

 private:
  std::string base_;
};

class TerminalSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<Tmux>(temp_);
  }

  // The demo in a shell that reports its status and the terminal modes it left behind.
  std::string DemoCommand(const std::string& options) const {
    return "sh -c '" PLATFORM_DEMO_PATH " --drive C=" + temp_.MakeDir("c") + " " + options +
           "; echo status=\\$?; stty -a | tr \\\" ;\\\" \\\"\\n\\n\\\" | grep -x -e icanon -e -icanon -e "
           "echo -e "
           "-echo; sleep 60'";
  }

  test_support::TempDir temp_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(TerminalSmokeTest, TheDemoDrawsInColoursAndNamesTheKeys) {
  tmux_->Start(DemoCommand(""));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  const std::string colours = tmux_->ScreenWithColours();
  EXPECT_NE(colours.find("\x1b[93m\x1b[41m Platform demo "), std::string::npos) << "yellow on red title";
  // DOS colours 0-15 in order: red and blue change places in ANSI's numbering.
  EXPECT_NE(colours.find("\x1b[30m██\x1b[34m██\x1b[32m██\x1b[36m██\x1b[31m██\x1b[35m██\x1b[33m██\x1b[37m██"
                         "\x1b[90m██\x1b[94m██\x1b[92m██\x1b[96m██\x1b[91m██\x1b[95m██\x1b[93m██\x1b[97m██"),
            std::string::npos)
      << colours;
  EXPECT_NE(tmux_->Screen().find("╔═════════════════ Platform demo ════════════════╗"), std::string::npos);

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
      {"'#'", "# (0423h)"},
      {"Space", "Space (3920h)"},
  };
  for (const auto& key : kKeys) {
    tmux_->Send(key.tmux_key);
    EXPECT_TRUE(tmux_->WaitForText(std::string("Last key: ") + key.shown + " ", &last))
        << key.tmux_key << "\n"
        << last;
  }
  tmux_->Send("C-F4");
  EXPECT_TRUE(tmux_->WaitForText(" No drive has more than one disk", &last)) << last;

  tmux_->Send("Escape");
  ASSERT_TRUE(tmux_->WaitForText("status=0", &last)) << last;
  const std::string after = tmux_->Screen();
  // Back on the normal screen: the window is gone, the message written while the screen was up
  // shows now, and the terminal reads lines with echo again.
  EXPECT_EQ(after.find("Platform demo"), std::string::npos) << after;
  EXPECT_NE(after.find("platform-demo: 21 keys"), std::string::npos) << after;
  EXPECT_TRUE(tmux_->WaitForText("\nicanon\necho\n", &last)) << last;
}

TEST_F(TerminalSmokeTest, DiskHotkeyAndATerminalTooSmall) {
  tmux_->Start(DemoCommand("--drive A=" + temp_.MakeDir("one") +
                           " --label A=ONE --drive A=" + temp_.MakeDir("two") + " --label A=TWO"));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->Send("C-F4");
  EXPECT_TRUE(tmux_->WaitForText(" Disk changed: A: disk 2 of 2 (TWO)", &last)) << last;
  tmux_->Send("C-F4");
  EXPECT_TRUE(tmux_->WaitForText(" Disk changed: A: disk 1 of 2 (ONE)", &last)) << last;

  tmux_->Tmux_("resize-window -x 60 -y 20");
  EXPECT_TRUE(tmux_->WaitForText("needs a terminal of at least 80 x 25", &last)) << last;
  EXPECT_TRUE(tmux_->WaitForText("this one has 60 x 20.", &last)) << last;
  tmux_->Send("F5");  // unseen keys are not typed
  tmux_->Tmux_("resize-window -x 80 -y 25");
  EXPECT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->Send("F6");
  EXPECT_TRUE(tmux_->WaitForText("Last key: F6 (4000h)", &last)) << last;
  tmux_->Send("Escape");
  EXPECT_TRUE(tmux_->WaitForText("platform-demo: 1 keys", &last)) << last;
}

TEST_F(TerminalSmokeTest, LongWorkWithoutWaitingShowsOnTheScreenMeanwhile) {
  tmux_->Start(DemoCommand(""));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->Send("F9");
  // "Counting: n" is on the screen only while the demo counts without waiting; once it waits
  // again the line says "Counted to".
  EXPECT_TRUE(tmux_->WaitForText("Counting: ", &last)) << last;
  EXPECT_TRUE(tmux_->WaitForText("Counted to ", &last)) << last;
  tmux_->Send("Escape");
  EXPECT_TRUE(tmux_->WaitForText("platform-demo: 1 keys", &last)) << last;
}

TEST_F(TerminalSmokeTest, TerminationRestoresTheTerminal) {
  tmux_->Start(DemoCommand(""));
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  const std::string pid = tmux_->ProgramPid();
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(std::system(("kill -TERM " + pid).c_str()), 0);
  ASSERT_TRUE(tmux_->WaitForText("status=143", &last)) << last;
  EXPECT_EQ(tmux_->Screen().find("Platform demo"), std::string::npos);
  EXPECT_TRUE(tmux_->WaitForText("\nicanon\necho\n", &last)) << last;
}

TEST_F(TerminalSmokeTest, SuspendAndResume) {
  tmux_->Start("env -i PATH=/usr/bin:/bin TERM=screen bash --norc --noprofile -i");
  tmux_->Send("\"PS1='$ '\" Enter");
  tmux_->Send("\"" PLATFORM_DEMO_PATH " --drive C=" + temp_.MakeDir("c") + "\" Enter");
  std::string last;
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->Send("C-z");
  ASSERT_TRUE(tmux_->WaitForText("Stopped", &last)) << last;
  EXPECT_EQ(tmux_->Screen().find("Platform demo"), std::string::npos);
  tmux_->Send("fg Enter");
  ASSERT_TRUE(tmux_->WaitForText("Platform demo", &last)) << last;
  tmux_->Send("F3");
  EXPECT_TRUE(tmux_->WaitForText("Last key: F3 (3D00h)", &last)) << last;
  tmux_->Send("Escape");
  EXPECT_TRUE(tmux_->WaitForText("platform-demo: 1 keys", &last)) << last;
}

}  // namespace
