// An installation that renames files and edits C:\CONFIG.SYS, C:\AUTOEXEC.BAT and a text file,
// removed again: both programs run in-process as their command lines start them, the
// distribution written by mkdist. Afterwards the machine's folder holds what it held before, the
// start-up files with their dates and times; beyond that only the removal's backups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/main_sequence.h"
#include "platform/dos/host_files.h"
#include "platform/machine/runner.h"
#include "tests/support/temp_dir.h"
#include "tests/uninstall/tree_snapshot.h"
#include "tools/mkdist/distribution_writer.h"
#include "uninstall/program/run_uninstall.h"

namespace {

namespace host = platform::dos::host;
using uninstall_test::Differences;
using uninstall_test::Snapshot;

constexpr const char* kScript =
    "DEFAULTDIR \"C:\\APP\", NOASKDIR, NOASKDRIVE\r\n"
    "UNINSTALL yes\r\n"
    "OVERWRITEFILE YES\r\n"
    "RENAME \"$DEFAULTDIR$\\APP.CFG\" \"$DEFAULTDIR$\\OLD\\APP.CFG\"\r\n"
    "RENAME \"$DEFAULTDIR$\\*.DAT\" \"$DEFAULTDIR$\\*.OLD\"\r\n"
    "FILE \"APP.CFG\"\r\n"
    "FILE \"HELLO.TXT\"\r\n"
    "AUTOEXEC ADDPATH ADD=\"SET APP=$DEFAULTDIR$\"\r\n"
    "CONFIG FILEMIN=30 BUFFERMIN=20 ADD=\"DEVICE=$DEFAULTDIR$\\APP.SYS\"\r\n"
    "ADDTEXT \"run=app.exe\", \"C:\\WIN\\WIN.INI\", \"[windows]\"\r\n"
    "ADDTEXT \"[app]\", \"$DEFAULTDIR$\\APP.INI\", \"1\"\r\n";

// A 1993 stamp, older than anything the installation writes.
constexpr platform::dos::PackedDateTime kOld{(1993 - 1980) << 9 | 3 << 5 | 1, 10 << 11};
// The sources' stamps are the host's; the installation runs later than them.
constexpr const char* kLaterClock = "clock.start=2090-01-01T00:00:00";

class EditsRoundTrip : public ::testing::Test {
 protected:
  EditsRoundTrip() {
    temp_.MakeDir("a");
    mkdist::CreateOptions options;
    options.output_path = temp_.Join("a/SETUP.EXE");
    options.image_path = temp_.WriteFile("image", "MZ an image that is never looked at");
    options.inputs.push_back({temp_.WriteFile("in/SETUP.CFG", kScript), ""});
    options.inputs.push_back({temp_.WriteFile("in/APP.CFG", "new settings\r\n"), ""});
    options.inputs.push_back({temp_.WriteFile("in/HELLO.TXT", "hello\r\n"), ""});
    mkdist::SilentProgress progress;
    const auto status = mkdist::CreateDistribution(options, progress);
    EXPECT_TRUE(status.ok()) << status.error;

    // The machine before: start-up files, a text file, and an older version of the program.
    Old("c/CONFIG.SYS", "FILES=20\r\nDOS=HIGH\r\n");
    Old("c/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\nWIN");
    Old("c/WIN/WIN.INI", "[windows]\r\nload=\r\n");
    Old("c/APP/APP.CFG", "old settings\r\n");
    Old("c/APP/A.DAT", "a");
    Old("c/APP/B.DAT", "b");
  }

  void Old(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(host::WriteStamp(temp_.WriteFile(path, bytes), kOld));
  }

  int Install() {
    return platform::RunDosProgram(
        {"--drive", "A=" + temp_.Join("a"), "--drive", "C=" + temp_.Join("c"), "--program", "A:\\SETUP.EXE",
         "--set", kLaterClock, "--keys", temp_.WriteFile("install-keys", "")},
        {"install", ""}, install::RunInstall);
  }

  int Remove(std::string& printed) {
    testing::internal::CaptureStdout();
    const int status =
        platform::RunDosProgram({"--drive", "C=" + temp_.Join("c"), "--keys",
                                 temp_.WriteFile("remove-keys", "y<Enter><Enter>"), "--", "C:\\APP"},
                                {"uninstall", ""}, uninstall::RunUninstall);
    printed = testing::internal::GetCapturedStdout();
    return status;
  }

  test_support::TempDir temp_;
};

TEST_F(EditsRoundTrip, RenamesAndLinesAreUndoneAndTheStartUpFilesAreAsBefore) {
  const auto before = Snapshot(temp_.Join("c"));
  ASSERT_EQ(Install(), 0);
  const std::string log = temp_.ReadFile("c/APP/INSTALL.LOG");
  for (const char* kind : {"RENAME: ", "CONFIG: ", "AUTOEXEC: ", "ADDTEXT: "}) {
    ASSERT_NE(log.find(kind), std::string::npos) << kind << " in\n" << log;
  }
  const std::string installed_config = temp_.ReadFile("c/CONFIG.SYS");
  const std::string installed_autoexec = temp_.ReadFile("c/AUTOEXEC.BAT");

  std::string printed;
  EXPECT_EQ(Remove(printed), 0) << printed;
  // The old version's folder holds its own files again, so it stays.
  EXPECT_NE(printed.find("Kept C:\\APP: the folder is not empty"), std::string::npos) << printed;
  auto after = Snapshot(temp_.Join("c"));
  EXPECT_EQ(after["CONFIG.BAK"].bytes, installed_config);
  EXPECT_EQ(after["AUTOEXEC.BAK"].bytes, installed_autoexec);
  after.erase("CONFIG.BAK");
  after.erase("AUTOEXEC.BAK");
  // WIN.INI had no backup to take its date and time from.
  ASSERT_TRUE(after.contains("WIN/WIN.INI"));
  after["WIN/WIN.INI"].date = before.at("WIN/WIN.INI").date;
  after["WIN/WIN.INI"].time = before.at("WIN/WIN.INI").time;
  EXPECT_EQ(after, before) << Differences(before, after);
}

}  // namespace
