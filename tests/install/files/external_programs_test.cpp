// Outside programs during and after the installation: a decompressor mapped to a host program,
// whose console output stays inside its window, and the RUNATEXIT commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/files/commands.h"
#include "tests/install/files/install_scenario.h"

namespace files_test {
namespace {

constexpr std::string_view kHeader =
    "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\n"
    "UNINSTALL: yes\n";

// The decompressor window's interior in BIOS coordinates.
constexpr int kLeft = 5, kTop = 17, kRight = 74, kBottom = 21;

bool InsideInterior(int column, int row) {
  return column >= kLeft && column <= kRight && row >= kTop && row <= kBottom;
}

std::string InteriorRow(const Frame& frame, int row) {
  const std::string text = frame.Row(row);
  const std::size_t end = text.find_last_not_of(' ', kRight);
  return end < static_cast<std::size_t>(kLeft) || end == std::string::npos
             ? std::string()
             : text.substr(kLeft, end - kLeft + 1);
}

TEST(ExternalPrograms, MappedDecompressorOutputStaysInsideTheWindow) {
  Scenario s;
  // pkunzip is a shell printing ten lines, a long one and one on standard error; the DOS
  // arguments follow the script as $0, $1, ...
  s.config.programs["pkunzip"] = {"/bin/sh",
                                  {"-c",
                                   "i=1; while [ $i -le 10 ]; do echo \"line $i of $0\"; i=$((i+1)); done; "
                                   "printf '%0100d\\n' 7; echo 'to stderr' >&2"},
                                  {}};
  s.Start();
  s.PutFile('A', 0, {"DATA.ZIP", "zip bytes"});
  s.MakeDistribution(std::string(kHeader) + "FILE: DATA.ZIP COMPRESSED\nFILE: AFTER.TXT\n",
                     {{"AFTER.TXT", "after"}});
  HookedScreens screens(s);
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ASSERT_GE(screens.frames.size(), 2u);

  const Frame& before = screens.frames.front();
  const Frame& last = screens.frames.back();
  // Ten lines, the long line (two rows) and the error line scrolled through five rows.
  // The DOS path reaches the host program as the host path behind it.
  const std::string archive = s.machine->dos().HostPath("A:\\DATA.ZIP").value_or("?");
  EXPECT_EQ(InteriorRow(last, kTop), "line 10 of " + archive) << Describe(last);
  EXPECT_EQ(InteriorRow(last, kTop + 1), std::string(70, '0'));
  EXPECT_EQ(InteriorRow(last, kTop + 2), std::string(29, '0') + "7");
  EXPECT_EQ(InteriorRow(last, kTop + 3), "to stderr");
  EXPECT_EQ(InteriorRow(last, kBottom), "");
  for (int row = 0; row < platform::video::kRows; ++row) {
    for (int column = 0; column < platform::video::kColumns; ++column) {
      if (InsideInterior(column, row)) continue;
      ASSERT_EQ(last.Row(row)[column], before.Row(row)[column])
          << "column " << column << ", row " << row << "\n"
          << Describe(last);
    }
  }
  EXPECT_FALSE(s.installer->files.console_hooks.installed);
  EXPECT_EQ(s.Read("C:\\APP\\AFTER.TXT"), "after") << "the pass goes on";
  EXPECT_EQ(s.installer->progress.byte_total, 0u) << "a COMPRESSED entry makes the progress count entries";
}

TEST(ExternalPrograms, AnUnmappedDecompressorShowsTheInterpretersMessageAndThePassGoesOn) {
  Scenario s;
  s.Start();
  s.PutFile('A', 0, {"DATA.LZH", "lzh bytes"});
  s.MakeDistribution(
      std::string(kHeader) + "COMPRESSION: LHA\nFILE: DATA.LZH COMPRESSED OVERWRITE=YES\nFILE: AFTER.TXT\n",
      {{"AFTER.TXT", "after"}});
  HookedScreens screens(s);
  const RunResult run = s.Install();
  ASSERT_FALSE(run.ended_early) << Describe(s.front_end->Screen());
  ASSERT_FALSE(screens.frames.empty());
  EXPECT_TRUE(Shows(screens.frames.back(), "Bad command or file name")) << Describe(screens.frames.back());
  EXPECT_EQ(s.Read("C:\\APP\\AFTER.TXT"), "after");
}

TEST(ExternalPrograms, ExitCommandsRunAfterClsInScriptOrderWithVariables) {
  Scenario s;
  s.Start();
  s.MakeDistribution(
      std::string(kHeader) + "RUNATEXIT: \"echo first $DEFAULTDIR$\"\nRUNATEXIT: \"echo second\"\n", {});
  s.Prepare();
  s.machine->video().Put(40, 12, {'#', 0x07});
  install::RunExitCommands(s.installer->files_run);
  const Frame screen = s.front_end->Screen();
  EXPECT_EQ(screen.Row(0).substr(0, 13), "first C:\\APP ") << Describe(screen);
  EXPECT_EQ(screen.Row(1).substr(0, 7), "second ");
  EXPECT_EQ(screen.Row(12)[40], ' ') << "cls ran first";
}

}  // namespace
}  // namespace files_test
