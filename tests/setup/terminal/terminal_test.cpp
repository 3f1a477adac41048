// setup in a real terminal: a shell in a tmux pane of 80 x 25 runs it on a machine whose battery
// died; the error list and the main menu are read back with capture-pane, and at the end the
// shell has its terminal back and the CMOS image was not written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/ansi_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_pane.h"

namespace {

TEST(SetupTerminal, TheErrorListAndTheMainMenuInATerminal) {
  if (!test_support::ToolInstalled("tmux")) GTEST_SKIP() << "tmux is not installed";
  test_support::TempDir temp;
  temp.WriteFile("m.toml", "[drives.C]\npath = \"c\"\ncreate = true\n[cmos]\nimage = \"cmos.bin\"\n");
  test_support::TmuxPane pane(temp.path(), "cd '" + temp.path() + "' && exec env PS1='ready$ ' sh");
  ASSERT_TRUE(pane.started()) << "tmux did not start a session";
  std::string last;
  ASSERT_TRUE(pane.WaitForText("ready$", &last)) << last;
  pane.SendKeys(std::string(SETUP_PROGRAM) + " --profile m.toml; echo \"status=$?\"", true);
  pane.SendKeys("Enter");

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

}  // namespace
