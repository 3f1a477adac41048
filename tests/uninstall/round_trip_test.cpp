// Installations removed again, as a user runs the programs: the sample distribution file that the
// build wrote, installed headless into a machine's folder and removed with uninstall, both child
// processes. Afterwards the folder is what it was before, file by file with bytes, attributes and
// stamps, except for what the user changed in between.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/dos/types.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/uninstall/tree_snapshot.h"

namespace {

namespace attr = platform::dos::attr;
namespace host = platform::dos::host;
using uninstall_test::Differences;
using uninstall_test::Snapshot;

// Every default of the sample taken.
constexpr const char* kInstallKeys = "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>";
// The sample's files carry the stamps of their sources, so the installation runs at a later time
// than any of them, as it would on a machine whose clock is right.
constexpr const char* kLaterClock = "clock.start=2090-01-01T00:00:00";
constexpr platform::dos::PackedDateTime kAfterTheLog{(2091 - 1980) << 9 | 1 << 5 | 1, 0};

class SampleRoundTrip : public ::testing::Test {
 protected:
  SampleRoundTrip() {
    temp_.WriteFile("c/CONFIG.SYS", "FILES=20\r\nBUFFERS=15\r\n");
    temp_.WriteFile("c/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    temp_.WriteFile("c/DOS/COMMAND.COM", "not really");
    EXPECT_TRUE(host::WriteAttributes(temp_.WriteFile("c/IO.SYS", "io"),
                                      attr::kReadOnly | attr::kHidden | attr::kSystem));
    temp_.MakeDir("c/EMPTY");
  }

  void Install() {
    const auto run =
        test_support::RunChild({SAMPLE_DISTRIBUTION, "--drive", "C=" + temp_.Join("c"), "--set", kLaterClock,
                                "--keys", temp_.WriteFile("install-keys", kInstallKeys)});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(host::ReadAttributes(temp_.Join("c/SAMPLE/INSTALL.LOG")).has_value());
  }

  test_support::ChildResult Remove(const std::string& keys, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {UNINSTALL_PROGRAM,
                                     "--drive",
                                     "C=" + temp_.Join("c"),
                                     "--keys",
                                     temp_.WriteFile("remove-keys", keys),
                                     "--"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("C:\\SAMPLE");
    return test_support::RunChild(args);
  }

  test_support::TempDir temp_;
};

// Once, and twice into the same folder: a log of two installations goes whole. The sample puts
// its folder on the search path of C:\AUTOEXEC.BAT; the removal takes it off again, saving the
// file as it found it in C:\AUTOEXEC.BAK. After one installation the file is again the one the
// installer kept as its backup, its date and time included; the second installation's backup
// already held the changed file, so the date and time are then those of the removal.
TEST_F(SampleRoundTrip, TheFolderIsAsItWasBefore) {
  const auto before = Snapshot(temp_.Join("c"));
  for (int installations : {1, 2}) {
    SCOPED_TRACE(std::to_string(installations) + " installations");
    for (int i = 0; i < installations; ++i) Install();
    const std::string installed_autoexec = temp_.ReadFile("c/AUTOEXEC.BAT");
    const auto removal = Remove("y<Enter>");
    EXPECT_EQ(removal.status, 0) << removal.out << removal.err;
    auto after = Snapshot(temp_.Join("c"));
    EXPECT_EQ(after["AUTOEXEC.BAK"].bytes, installed_autoexec);
    after.erase("AUTOEXEC.BAK");
    std::filesystem::remove(temp_.Join("c/AUTOEXEC.BAK"));
    if (installations == 2) {
      after["AUTOEXEC.BAT"].date = before.at("AUTOEXEC.BAT").date;
      after["AUTOEXEC.BAT"].time = before.at("AUTOEXEC.BAT").time;
    }
    EXPECT_EQ(after, before) << Differences(before, after);
  }
}

TEST_F(SampleRoundTrip, ListingTheRemovalChangesNothing) {
  Install();
  const auto installed = Snapshot(temp_.Join("c"));
  const auto listing = Remove("", {"/N"});
  EXPECT_EQ(listing.status, 0) << listing.err;
  EXPECT_EQ(Snapshot(temp_.Join("c")), installed);
  for (const char* action :
       {"  Delete C:\\SAMPLE\\README.TXT\r\n", "  Delete the install log C:\\SAMPLE\\INSTALL.LOG\r\n",
        "  Put back the line PATH C:\\DOS for PATH C:\\SAMPLE;C:\\DOS in C:\\AUTOEXEC.BAT\r\n",
        "  Remove the folder C:\\SAMPLE when it is empty\r\n"}) {
    EXPECT_NE(listing.out.find(action), std::string::npos) << action << " in\n" << listing.out;
  }
}

TEST_F(SampleRoundTrip, WhatTheUserChangedOrAddedStays) {
  const auto before = Snapshot(temp_.Join("c"));
  Install();
  const std::string readme = temp_.WriteFile("c/SAMPLE/README.TXT", "my own notes\r\n");
  ASSERT_TRUE(host::WriteStamp(readme, kAfterTheLog));
  temp_.WriteFile("c/SAMPLE/DOCS/MINE.TXT", "mine\r\n");
  // Yes to the removal, no to deleting the changed README, then the list of what was kept and
  // the end text.
  const auto removal = Remove("yn<Enter><Enter>");
  EXPECT_EQ(removal.status, 0) << removal.out << removal.err;
  EXPECT_NE(removal.out.find("Kept C:\\SAMPLE\\README.TXT: changed after the installation"),
            std::string::npos)
      << removal.out;
  const auto after = Snapshot(temp_.Join("c"));
  EXPECT_EQ(Differences(before, after),
            "+ AUTOEXEC.BAK\n+ SAMPLE\n+ SAMPLE/DOCS\n+ SAMPLE/DOCS/MINE.TXT\n+ SAMPLE/README.TXT\n");
  EXPECT_EQ(temp_.ReadFile("c/SAMPLE/README.TXT"), "my own notes\r\n");
}

}  // namespace
