// A new CONFIG.SYS or AUTOEXEC.BAT that cannot be written: the previous file goes back under its
// name, nothing is logged for it, and the user is told.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/install/edits/edit_cases.h"

namespace edits_test {
namespace {

struct FailureCase {
  std::string_view file;
  std::string_view backup;
  std::string_view directive;
};

TEST(StartupFileFailure, ThePreviousFileIsPutBackAndTheUserIsTold) {
  const FailureCase kCases[] = {
      {"CONFIG.SYS", "C:\\CONFIG.BAK", "CONFIG: FILEMIN=30\n"},
      {"AUTOEXEC.BAT", "C:\\AUTOEXEC.BAK", "AUTOEXEC: ADDPATH\n"},
  };
  for (const FailureCase& row : kCases) {
    SCOPED_TRACE(row.file);
    files_test::Scenario s;
    s.Start();
    const std::string old_text = Crlf("FILES=20\nPATH C:\\DOS\nWIN");
    s.PutFile('C', 0, {std::string(row.file), old_text});
    // The new file's temporary cannot be made where a folder has its name.
    ASSERT_EQ(s.machine->dos().MakeDirectory("C:\\~0000.TMP"), platform::dos::Error::kNone);
    s.MakeDistribution(
        "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nUNINSTALL: yes\n" + std::string(row.directive), {});
    const files_test::RunResult run = s.Install(" ");
    ASSERT_FALSE(run.ended_early) << files_test::Describe(s.front_end->Screen());

    EXPECT_EQ(s.Read("C:\\" + std::string(row.file)), old_text);
    EXPECT_EQ(s.Read(row.backup), std::nullopt);
    const std::vector<std::string> log = s.LogLines();
    EXPECT_TRUE(log.back().starts_with("UNINSTALLTITLEPROMPT")) << log.back();
    const std::vector<files_test::Frame>& frames = s.front_end->key_frames();
    const std::string message = "Cannot write C:\\" + std::string(row.file) + ". It is left as it was.";
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const files_test::Frame& frame) {
      return files_test::Shows(frame, message);
    })) << message;
  }
}

}  // namespace
}  // namespace edits_test
