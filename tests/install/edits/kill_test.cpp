// An installation killed with SIGKILL before each of its host calls that change files: every
// time, C:\CONFIG.SYS (or, while it is being rewritten, C:\CONFIG.BAK), C:\AUTOEXEC.BAT (or its
// .BAK) and the ADDTEXT target are whole files, the old ones or the new ones, never a part.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install/main_sequence.h"
#include "platform/machine/runner.h"
#include "tests/support/stepped_child.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"

namespace edits_test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScript =
    "DEFAULTDIR \"C:\\APP\", NOASKDIR, NOASKDRIVE\r\n"
    "UNINSTALL yes\r\n"
    "FILE \"HELLO.TXT\"\r\n"
    "AUTOEXEC ADDPATH ADD=\"SET APP=$DEFAULTDIR$\" SHARE=\"/F:4096\"\r\n"
    "CONFIG FILEMIN=30 BUFFERMIN=20 ADD=\"DEVICE=$DEFAULTDIR$\\APP.SYS\"\r\n"
    "ADDTEXT \"run=app.exe\", \"C:\\WIN\\WIN.INI\", \"[windows]\"\r\n";

// The start-up files and the text file, before the installation.
struct Files {
  std::string config = "FILES=20\r\nDOS=HIGH\r\n";
  std::string autoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\nWIN";
  std::string ini = "[windows]\r\nload=\r\n";
};

std::optional<std::string> ReadIfThere(const fs::path& path) {
  if (!fs::exists(path)) return std::nullopt;
  return test_support::ReadHostFile(path.string());
}

class KillTest : public ::testing::Test {
 protected:
  KillTest() {
    temp_.MakeDir("a");
    mkdist::CreateOptions options;
    options.output_path = temp_.Join("a/SETUP.EXE");
    options.image_path = temp_.WriteFile("image", "MZ an image that is never looked at");
    options.inputs.push_back({temp_.WriteFile("in/SETUP.CFG", std::string(kScript)), ""});
    options.inputs.push_back({temp_.WriteFile("in/HELLO.TXT", "hello\r\n"), ""});
    mkdist::SilentProgress progress;
    const auto status = mkdist::CreateDistribution(options, progress);
    EXPECT_TRUE(status.ok()) << status.error;
    temp_.WriteFile("keys", "");
  }

  // A fresh drive C: with the old files.
  std::string FreshDrive(const std::string& name) {
    const Files old;
    temp_.WriteFile(name + "/CONFIG.SYS", old.config);
    temp_.WriteFile(name + "/AUTOEXEC.BAT", old.autoexec);
    temp_.WriteFile(name + "/WIN/WIN.INI", old.ini);
    return temp_.Join(name);
  }

  // The installation onto drive, in this process.
  int Install(const std::string& drive) {
    const std::vector<std::string> args = {
        "--drive",   "A=" + temp_.Join("a"), "--drive", "C=" + drive,
        "--program", "A:\\SETUP.EXE",        "--keys",  temp_.Join("keys")};
    return platform::RunDosProgram(args, {"install", ""}, install::RunInstall);
  }

  test_support::TempDir temp_;
};

TEST_F(KillTest, EveryFileIsWholeOldOrNewWhereverTheRunIsKilled) {
  const Files old;
  const std::string finished = FreshDrive("finished");
  ASSERT_EQ(Install(finished), 0);
  Files now;
  now.config = test_support::ReadHostFile(finished + "/CONFIG.SYS");
  now.autoexec = test_support::ReadHostFile(finished + "/AUTOEXEC.BAT");
  now.ini = test_support::ReadHostFile(finished + "/WIN/WIN.INI");
  ASSERT_NE(now.config, old.config);
  ASSERT_NE(now.autoexec, old.autoexec);
  ASSERT_NE(now.ini, old.ini);

  // What each file was seen as over all the kills: "old", "new", or "old in .BAK".
  std::set<std::string> seen;
  std::size_t kills = 0;
  for (std::size_t kill_at = 1;; ++kill_at) {
    const std::string drive = FreshDrive("run");
    const test_support::SteppedEnd end =
        test_support::RunKilledBeforeFileChange([&] { Install(drive); }, kill_at);
    if (end == test_support::SteppedEnd::kNotTraceable) GTEST_SKIP() << "this host refuses ptrace";
    if (end == test_support::SteppedEnd::kFinished) break;
    ++kills;
    const struct {
      std::string_view name;
      const std::string& old_text;
      const std::string& new_text;
      std::optional<std::string> backup;  // the .BAK's name; none for a file replaced in one step
    } kFiles[] = {
        {"CONFIG.SYS", old.config, now.config, "CONFIG.BAK"},
        {"AUTOEXEC.BAT", old.autoexec, now.autoexec, "AUTOEXEC.BAK"},
        {"WIN/WIN.INI", old.ini, now.ini, std::nullopt},
    };
    for (const auto& file : kFiles) {
      const std::optional<std::string> text = ReadIfThere(drive + "/" + std::string(file.name));
      const std::string at = std::string(file.name) + " killed before file change " + std::to_string(kill_at);
      if (text) {
        EXPECT_TRUE(*text == file.old_text || *text == file.new_text) << at << ": " << *text;
        seen.insert(std::string(file.name) + (*text == file.new_text ? " new" : " old"));
      } else {
        ASSERT_TRUE(file.backup) << at << ": missing";
        EXPECT_EQ(ReadIfThere(drive + "/" + *file.backup), file.old_text)
            << at << ": neither the file nor its .BAK";
        seen.insert(std::string(file.name) + " old in .BAK");
      }
    }
    fs::remove_all(drive);
  }
  EXPECT_GT(kills, 20u);
  // The kills fell before, inside and after each edit.
  for (const char* state :
       {"CONFIG.SYS old", "CONFIG.SYS old in .BAK", "CONFIG.SYS new", "AUTOEXEC.BAT old",
        "AUTOEXEC.BAT old in .BAK", "AUTOEXEC.BAT new", "WIN/WIN.INI old", "WIN/WIN.INI new"}) {
    EXPECT_TRUE(seen.count(state) == 1) << state;
  }
}

}  // namespace
}  // namespace edits_test
