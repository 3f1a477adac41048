// A removal killed with SIGKILL before each of its host calls that change files: every start-up
// and text file it edits is at each moment one of its whole versions (as installed, after one
// installation's edits were undone, or as before), never a part of one, and the removal run again
// finishes the work.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/runner.h"
#include "tests/support/stepped_child.h"
#include "tests/support/temp_dir.h"
#include "tests/uninstall/tree_snapshot.h"
#include "uninstall/program/run_uninstall.h"

namespace {

using uninstall_test::Differences;
using uninstall_test::Snapshot;

constexpr int kInstallations = 2;
constexpr int kFilesPerInstallation = 2;

// Each installation changed the FILES line and added one line to each file.
std::string ConfigAfter(int installations) {
  std::string text = "FILES=" + std::to_string(20 + 10 * installations) + "\r\nBUFFERS=20\r\n";
  for (int i = 1; i <= installations; ++i) text += "DEVICE=C:\\APP\\DRIVER" + std::to_string(i) + ".SYS\r\n";
  return text;
}
std::string AutoexecAfter(int installations) {
  std::string text = "@ECHO OFF\r\n";
  for (int i = 1; i <= installations; ++i) text += "CALL C:\\APP\\START" + std::to_string(i) + ".BAT\r\n";
  return text;
}
std::string IniAfter(int installations) {
  std::string text = "[Desktop]\r\n";
  for (int i = 1; i <= installations; ++i) text += "app" + std::to_string(i) + "=yes\r\n";
  return text + "[End]\r\n";
}

std::string LogOf(int installations) {
  std::string log;
  for (int i = 1; i <= installations; ++i) {
    if (i == 1) log += "DIRECTORY: C:\\APP\r\n";
    log += "DEFAULTDIR: C:\\APP\r\n";
    log += "DIRECTORY: C:\\APP\\SET" + std::to_string(i) + "\r\n";
    for (int f = 0; f < kFilesPerInstallation; ++f) {
      log += "FILE: C:\\APP\\SET" + std::to_string(i) + "\\F" + std::to_string(f) + ".DAT\r\n";
    }
    const std::string n = std::to_string(i);
    log += "AUTOEXEC: \"\", \"CALL C:\\APP\\START" + n + ".BAT\"\r\n";
    log += "CONFIG: \"FILES=" + std::to_string(10 + 10 * i) + "\", \"FILES=" + std::to_string(20 + 10 * i) +
           "\"\r\n";
    log += "CONFIG: \"\", \"DEVICE=C:\\APP\\DRIVER" + n + ".SYS\"\r\n";
    log += "ADDTEXT: \"\", C:\\WIN\\WIN.INI, \"app" + n + "=yes\"\r\n";
  }
  return log;
}

class KilledRemoval : public ::testing::Test {
 protected:
  // The machine's folder as it was before the installations.
  void WriteOriginal() {
    temp_.WriteFile("c/CONFIG.SYS", ConfigAfter(0));
    temp_.WriteFile("c/AUTOEXEC.BAT", AutoexecAfter(0));
    temp_.WriteFile("c/WIN/WIN.INI", IniAfter(0));
  }
  // What the installations left.
  void WriteInstalled() {
    WriteOriginal();
    temp_.WriteFile("c/CONFIG.SYS", ConfigAfter(kInstallations));
    temp_.WriteFile("c/AUTOEXEC.BAT", AutoexecAfter(kInstallations));
    temp_.WriteFile("c/WIN/WIN.INI", IniAfter(kInstallations));
    for (int i = 1; i <= kInstallations; ++i) {
      for (int f = 0; f < kFilesPerInstallation; ++f) {
        temp_.WriteFile("c/APP/SET" + std::to_string(i) + "/F" + std::to_string(f) + ".DAT", "data");
      }
    }
    // Written last, so that no file it names is later than the log.
    temp_.WriteFile("c/APP/INSTALL.LOG", LogOf(kInstallations));
  }

  // The removal in this process, as the command line starts it; its exit status.
  int Remove() {
    return platform::RunDosProgram({"--drive", "C=" + temp_.Join("c"), "--keys",
                                    temp_.WriteFile("keys", "y<Enter><Enter>"), "--", "C:\\APP"},
                                   {"uninstall", ""}, uninstall::RunUninstall);
  }

  // The file is one of the whole versions that the removal goes through.
  void ExpectWholeVersion(const std::string& path, std::string (*version)(int)) {
    std::set<std::string> versions;
    for (int i = 0; i <= kInstallations; ++i) versions.insert(version(i));
    EXPECT_TRUE(versions.contains(temp_.ReadFile(path))) << path << ":\n" << temp_.ReadFile(path);
  }

  test_support::TempDir temp_;
};

TEST_F(KilledRemoval, LeavesWholeFilesAndFinishesWhenRunAgain) {
  WriteOriginal();
  // The backups are the removal's own; what else the folder holds afterwards is as before.
  const auto before = Snapshot(temp_.Join("c"));
  std::size_t kills = 0;
  for (std::size_t kill_at = 1;; ++kill_at) {
    SCOPED_TRACE("killed before file change " + std::to_string(kill_at));
    std::filesystem::remove_all(temp_.Join("c"));
    WriteInstalled();
    const test_support::SteppedEnd end = test_support::RunKilledBeforeFileChange([&] { Remove(); }, kill_at);
    if (end == test_support::SteppedEnd::kNotTraceable) GTEST_SKIP() << "this host refuses ptrace";
    if (end == test_support::SteppedEnd::kFinished) break;
    ++kills;
    ExpectWholeVersion("c/CONFIG.SYS", ConfigAfter);
    ExpectWholeVersion("c/AUTOEXEC.BAT", AutoexecAfter);
    ExpectWholeVersion("c/WIN/WIN.INI", IniAfter);

    // The log goes last but for the empty folders that held it: a removal ended after that has
    // nothing left to finish but them.
    const bool log_left = std::filesystem::exists(temp_.Join("c/APP/INSTALL.LOG"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Remove(), log_left ? 0 : 1);
    testing::internal::GetCapturedStdout();
    if (!log_left && std::filesystem::exists(temp_.Join("c/APP")))
      std::filesystem::remove(temp_.Join("c/APP"));
    std::filesystem::remove(temp_.Join("c/CONFIG.BAK"));
    std::filesystem::remove(temp_.Join("c/AUTOEXEC.BAK"));
    auto after = Snapshot(temp_.Join("c"));
    // A file written again carries the time of its writing; its bytes and attributes are as before.
    for (const char* rewritten : {"CONFIG.SYS", "AUTOEXEC.BAT", "WIN/WIN.INI"}) {
      if (!after.contains(rewritten)) continue;
      after[rewritten].date = before.at(rewritten).date;
      after[rewritten].time = before.at(rewritten).time;
    }
    EXPECT_EQ(after, before) << Differences(before, after);
  }
  // Each installation's edits write three files, through a temporary and a replace each.
  EXPECT_GT(kills, 40u);
}

}  // namespace
