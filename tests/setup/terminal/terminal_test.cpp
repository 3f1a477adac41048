// setup in a real terminal: a shell in a tmux pane of 80 x 25 runs it on a machine whose battery
// died; the error list and the main menu are read back with capture-pane, and at the end the
// shell has its terminal back and the CMOS image was not written. On a sound machine, the main
// menu in its colours and the live clock of its preview ticking in real time.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/ansi_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_pane.h"

namespace {

// setup on m.toml, started from the pane's shell; its status is echoed when it ends.
::testing::AssertionResult StartSetup(test_support::TmuxPane& pane) {
  if (!pane.started()) return ::testing::AssertionFailure() << "tmux did not start a session";
  std::string last;
  if (!pane.WaitForText("ready$", &last)) return ::testing::AssertionFailure() << last;
  pane.SendKeys(std::string(SETUP_PROGRAM) + " --profile m.toml; echo \"status=$?\"", true);
  pane.SendKeys("Enter");
  return ::testing::AssertionSuccess();
}

TEST(SetupTerminal, TheErrorListAndTheMainMenuInATerminal) {
  if (!test_support::ToolInstalled("tmux")) GTEST_SKIP() << "tmux is not installed";
  test_support::TempDir temp;
  temp.WriteFile("m.toml", "[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"cmos.bin\"\n");
  test_support::TmuxPane pane(temp.path(), "cd '" + temp.path() + "' && exec env PS1='ready$ ' sh");
  ASSERT_TRUE(StartSetup(pane));
  std::string last;

  ASSERT_TRUE(pane.WaitForText("Configura i valori di default ?", &last)) << last;
  const test_support::AnsiScreen list(pane.Capture(true));
  EXPECT_EQ(list.Text(1, 1, 13), "SETUP Utility");
  EXPECT_EQ(list.Text(16, 5, 1), "\u2554");  // the box's corner, double line
  EXPECT_EQ(list.Text(19, 8, 23), "\u2666 Checksum non corretto");
  EXPECT_EQ(list.Text(19, 9, 26), "\u2666 Real-time non alimentato");

  pane.SendKeys("Enter");  // the defaults
  ASSERT_TRUE(pane.WaitForText("Real-time clock", &last)) << last;
  pane.SendKeys("Down");
  ASSERT_TRUE(pane.WaitFor(
      [](const std::string& screen) { return screen.find("\u2191\u2193") != std::string::npos; }, &last))
      << last;
  const test_support::AnsiScreen menu(pane.Capture(true));
  EXPECT_EQ(menu.Text(30, 5, 21), "      Monitor        ");
  EXPECT_EQ(menu.Text(1, 24, 5), "\u2191\u2193 se");

  pane.SendKeys("*", true);
  ASSERT_TRUE(pane.WaitForText("status=0\nready$", &last)) << last;
  EXPECT_EQ(pane.Query("#{alternate_on}"), "0") << "the alternate screen is left";
  EXPECT_FALSE(std::filesystem::exists(temp.Join("cmos.bin")));
}

TEST(SetupTerminal, TheMainMenuInItsColoursAndTheLiveClockTicking) {
  if (!test_support::ToolInstalled("tmux")) GTEST_SKIP() << "tmux is not installed";
  test_support::TempDir temp;
  std::string cmos(64, '\0');
  cmos[0x32] = 0x19;  // century; a zero checksum over zero registers is sound
  temp.WriteFile("cmos.bin", cmos);
  temp.WriteFile("m.toml", "[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"cmos.bin\"\n");
  test_support::TmuxPane pane(temp.path(), "cd '" + temp.path() + "' && exec env PS1='ready$ ' sh");
  ASSERT_TRUE(StartSetup(pane));
  std::string last;
  ASSERT_TRUE(pane.WaitForText("Real-time clock", &last)) << last;
  for (int i = 0; i < 5; ++i) pane.SendKeys("Down");
  ASSERT_TRUE(pane.WaitForText("  Ora ", &last)) << last;
  const test_support::AnsiScreen menu(pane.Capture(true));
  const test_support::AnsiCell selected = menu.At(30, 9);  // "   Real-time clock   "
  EXPECT_EQ(menu.Text(30, 9, 21), "   Real-time clock   ");
  EXPECT_EQ(selected.foreground, 30);  // reverse video: black on light grey
  EXPECT_EQ(selected.background, 47);
  EXPECT_EQ(menu.At(31, 4).foreground, 97);  // the others bright white
  const std::string time = menu.Text(39, 16, 8);
  EXPECT_EQ(time[2], ':') << time;
  // The clock changes by itself, without a key.
  ASSERT_TRUE(pane.WaitFor(
      [&time](const std::string& screen) {
        const std::size_t at = screen.find("Ora    ");
        return at != std::string::npos && screen.substr(at + 7, 8) != time;
      },
      &last, std::chrono::seconds(4)))
      << last;

  pane.SendKeys("*", true);
  ASSERT_TRUE(pane.WaitForText("status=0\nready$", &last)) << last;
}

}  // namespace
