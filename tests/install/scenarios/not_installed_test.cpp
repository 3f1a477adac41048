// Files that an installation cannot install, through the install program as a user starts it (a
// child process, headless): a distribution on the first of two floppy folders, shrink archives
// damaged in each way that stops a file, and what the run shows, leaves, says on standard error
// and ends with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/shrink_archive.h"
#include "tests/install/files/install_scenario.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_frames.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"

namespace {

using files_test::ArchiveMember;
using files_test::DosFile;
using files_test::ShrinkVolumes;

constexpr int kSomeFilesNotInstalled = 3;

// The members of DATA.SHR: BIG.TXT is large enough to run through every volume of a split set.
std::vector<ArchiveMember> Members() {
  std::string big;
  for (int i = 0; big.size() < 60000; ++i) big += "line " + std::to_string(i * 7919 % 10007) + " of BIG\r\n";
  return {{"GOOD.TXT", "good"}, {"BIG.TXT", big}, {"LATER.TXT", "later"}};
}

// The volumes of DATA.SHR: one, or split into volume_count.
std::vector<DosFile> Volumes(int volume_count, const std::vector<ArchiveMember>& members = Members()) {
  if (volume_count == 1) return ShrinkVolumes("DATA.SHR", members);
  const std::size_t whole = ShrinkVolumes("DATA.SHR", members).front().bytes.size();
  std::vector<DosFile> volumes = ShrinkVolumes("DATA.SHR", members, whole * 11 / 10 / volume_count);
  EXPECT_EQ(volumes.size(), static_cast<std::size_t>(volume_count));
  return volumes;
}

std::size_t DataStart(const DosFile& volume, const std::string& member) {
  const std::size_t header = volume.bytes.find(member + '\0');
  EXPECT_NE(header, std::string::npos) << member;
  return header + formats::kShrinkMemberHeaderBytes;
}

void SetNextVolume(DosFile& volume, const std::string& name) {
  std::fill_n(volume.bytes.begin(), formats::kShrinkVolumeNameBytes, '\0');
  std::copy(name.begin(), name.end(), volume.bytes.begin());
}

// One way a file is not installed: the volumes of DATA.SHR as they are put on the disks (the
// first on disk 1, the others on disk 2), and what the run must show and report.
struct Case {
  const char* kind;
  std::function<std::vector<DosFile>()> volumes;
  const char* message;                      // in the progress window, in some frame
  std::vector<std::string> missing;         // files of C:\APP that must not be there
  std::vector<std::string> standard_error;  // the lines, in order
};

void PrintTo(const Case& row, std::ostream* out) {
  *out << row.kind;
}

// The lines for BIG.TXT lost for big_reason and LATER.TXT, the member after it, for later_reason.
std::vector<std::string> BigAndLaterLost(const std::string& big_reason, const std::string& later_reason) {
  return {"not installed (" + big_reason + "): C:\\APP\\BIG.TXT",
          "not installed (" + later_reason + "): 1 more member of A:\\DATA.SHR"};
}

// The first two of three volumes, the second naming next as the one after it.
std::vector<DosFile> SecondVolumeNaming(const std::string& next) {
  std::vector<DosFile> v = Volumes(3);
  SetNextVolume(v[1], next);
  v.pop_back();
  return v;
}

const std::vector<Case>& Cases() {
  const std::vector<std::string> big_and_later = {"BIG.TXT", "LATER.TXT"};
  const std::vector<std::string> chain_broken = BigAndLaterLost("broken volume chain", "broken volume chain");
  static const std::vector<Case> kCases = {
      {"a flipped byte that breaks the stream",
       [] {
         std::vector<DosFile> v = Volumes(1);
         v[0].bytes[DataStart(v[0], "BIG.TXT")] = 7;  // no such literal coding
         return v;
       },
       "Damaged file, not installed: BIG.TXT", big_and_later, BigAndLaterLost("damaged", "archive stopped")},
      {"truncated data",
       [] {
         std::vector<DosFile> v = Volumes(1);
         v[0].bytes.resize(DataStart(v[0], "BIG.TXT") + 2000);
         return v;
       },
       "Damaged file, not installed: BIG.TXT", big_and_later,
       BigAndLaterLost("data end early", "archive stopped")},
      {"a member cut at a volume end",
       [] {
         std::vector<DosFile> v = Volumes(2);
         SetNextVolume(v[0], "");  // the first volume claims to be the last
         v.pop_back();
         return v;
       },
       "Damaged file, not installed: BIG.TXT", big_and_later,
       BigAndLaterLost("data end early", "archive stopped")},
      {"an unsafe name",
       // Last, so that no member after it takes its message away before the next key wait.
       [] {
         return Volumes(1, {{"GOOD.TXT", "good"}, {"LATER.TXT", "later"}, {"..\\E\x1BVIL.TXT", "evil"}});
       },
       "Unsafe name, not installed: ..\\E\x1BVIL.TXT",
       {},
       {"not installed (unsafe name): ..\\E\\x1BVIL.TXT"}},
      {"a volume naming itself as the next",
       [] {
         std::vector<DosFile> v = Volumes(2);
         SetNextVolume(v[0], "data.shr");
         return v;
       },
       "Reading file error: A:\\DATA.SHR", big_and_later,
       [&chain_broken] {
         std::vector<std::string> lines = chain_broken;
         // Never reached, so its bytes are nobody's file: not copied.
         lines.push_back("not installed (broken volume chain): A:\\DATA.S02");
         return lines;
       }()},
      {"a volume naming an earlier one as the next", [] { return SecondVolumeNaming("DATA.SHR"); },
       "Reading file error: A:\\DATA.S02", big_and_later, chain_broken},
      {"a volume naming itself in another spelling",
       [] { return SecondVolumeNaming("data.s02."); },  // DOS reads it as DATA.S02
       "Reading file error: A:\\DATA.S02", big_and_later, chain_broken},
      {"a next volume that is no continuation",
       [] {
         std::vector<DosFile> v = Volumes(2);
         v[1].bytes[0x12] = 0x74;  // marked as a first volume
         return v;
       },
       "Reading file error: A:\\DATA.S02", big_and_later, chain_broken},
  };
  return kCases;
}

struct RunResult {
  int status = -1;
  std::string standard_error;
  std::vector<test_support::HeadlessFrame> frames;
};

class NotInstalledTest : public ::testing::Test {
 protected:
  NotInstalledTest() {
    temp_.MakeDir("disk1");
    temp_.MakeDir("disk2");
    temp_.MakeDir("c");
  }

  // DATA.SHR's volumes, each named by a FILE entry after the disk prompt for its disk, then
  // NEXT.TXT after one more prompt for the last disk, which also shows what the archive left in
  // the progress window.
  // keys: the key script; by default the one that answers every disk prompt.
  RunResult Install(const std::vector<DosFile>& volumes, std::string keys = "") {
    std::string script = "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nUNINSTALL: yes\nINSERTDISK: \"Disk 1\"\n";
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      if (i == 1) script += "INSERTDISK: \"Disk 2\"\n";
      script += "FILE: " + volumes[i].name + "\n";
      Put(i == 0 ? "disk1" : "disk2", volumes[i]);
    }
    script += "INSERTDISK: \"the last disk\"\nFILE: NEXT.TXT\n";
    Put(volumes.size() == 1 ? "disk1" : "disk2", {"NEXT.TXT", "next"});

    mkdist::CreateOptions options;
    options.output_path = temp_.Join("disk1/INSTALL.EXE");
    options.image_path = temp_.WriteFile("image", "MZ an image that is never looked at");
    options.inputs.push_back({temp_.WriteFile("INSTALL.CFG", script), ""});
    mkdist::SilentProgress progress;
    const auto made = mkdist::CreateDistribution(options, progress);
    EXPECT_TRUE(made.ok()) << made.error;

    if (keys.empty()) keys = volumes.size() == 1 ? "<Enter><Enter>" : "<Enter><swap A><Enter><Enter>";
    const test_support::ChildResult child = test_support::RunChild(
        {INSTALL_PROGRAM, "--drive", "A=" + temp_.Join("disk1"), "--drive", "A=" + temp_.Join("disk2"),
         "--drive", "C=" + temp_.Join("c"), "--program", "A:\\INSTALL.EXE", "--keys",
         temp_.WriteFile("keys", keys), "--screens", temp_.Join("frames")});
    RunResult run{child.status, child.err, {}};
    try {
      run.frames = test_support::ParseFrames(temp_.ReadFile("frames"));
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << error.what();
    }
    return run;
  }

  void Put(const std::string& disk, const DosFile& file) {
    temp_.WriteFile(disk + "/" + file.name, file.bytes);
  }
  bool Installed(const std::string& name) { return std::filesystem::exists(temp_.Join("c/APP/" + name)); }
  std::string Contents(const std::string& name) { return temp_.ReadFile("c/APP/" + name); }
  std::string InstallLog() { return temp_.ReadFile("c/APP/INSTALL.LOG"); }

  test_support::TempDir temp_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool FrameShows(const test_support::HeadlessFrame& frame, const std::string& text) {
  return std::any_of(frame.rows.begin(), frame.rows.end(),
                     [&text](const std::string& row) { return row.find(text) != std::string::npos; });
}

class EachCase : public NotInstalledTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EachCase, IsShownNamedOnStandardErrorAndEndsTheRunWithItsStatus) {
  const Case& row = GetParam();
  const RunResult run = Install(row.volumes());

  EXPECT_EQ(run.status, kSomeFilesNotInstalled) << row.kind << "\n" << run.standard_error;
  EXPECT_EQ(Lines(run.standard_error), row.standard_error) << row.kind;
  EXPECT_EQ(Contents("GOOD.TXT"), "good") << row.kind;
  for (const std::string& name : row.missing) EXPECT_FALSE(Installed(name)) << row.kind << ": " << name;
  for (const auto& entry : std::filesystem::directory_iterator(temp_.Join("c")))
    EXPECT_EQ(entry.path().filename(), "APP") << row.kind << ": nothing lands outside the destination";
  EXPECT_EQ(Contents("NEXT.TXT"), "next") << row.kind << ": the next entry is installed";
  for (const char* volume : {"DATA.SHR", "DATA.S02", "DATA.S03"})
    EXPECT_FALSE(Installed(volume)) << row.kind << ": a volume is never copied as a file";
  const std::string log = InstallLog();
  EXPECT_NE(log.find("FILE: C:\\APP\\GOOD.TXT\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("FILE: C:\\APP\\BIG.TXT\r\n"), std::string::npos) << row.kind << "\n" << log;
  EXPECT_NE(log.find("FILE: C:\\APP\\NEXT.TXT\r\n"), std::string::npos) << log;

  ASSERT_FALSE(run.frames.empty()) << row.kind;
  EXPECT_TRUE(run.frames.back().is_exit && run.frames.back().exit_status == kSomeFilesNotInstalled)
      << run.frames.back().Describe();
  EXPECT_TRUE(
      std::any_of(run.frames.begin(), run.frames.end(),
                  [&row](const test_support::HeadlessFrame& f) { return FrameShows(f, row.message); }))
      << row.kind << ": the progress window says so, in a frame";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.kind; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(NotInstalledTest, ARunWithoutFailuresEndsWithZeroAndSaysNothing) {
  const std::vector<ArchiveMember> members = Members();
  const RunResult run = Install(Volumes(3, members));
  EXPECT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  for (const ArchiveMember& member : members) EXPECT_EQ(Contents(member.name), member.bytes) << member.name;
  EXPECT_EQ(Contents("NEXT.TXT"), "next");
  for (const char* volume : {"DATA.SHR", "DATA.S02", "DATA.S03"}) EXPECT_FALSE(Installed(volume)) << volume;
}

TEST_F(NotInstalledTest, AQuitAfterAFailureStillSaysWhatWasNotInstalled) {
  std::vector<DosFile> volumes = Volumes(1);
  volumes[0].bytes[DataStart(volumes[0], "BIG.TXT")] = 7;
  // Esc at the prompt for the last disk, and the quit confirmed.
  const RunResult run = Install(volumes, "<Enter><Esc>y");
  EXPECT_EQ(run.status, 1) << run.standard_error;
  EXPECT_EQ(Lines(run.standard_error), BigAndLaterLost("damaged", "archive stopped"));
  EXPECT_FALSE(Installed("NEXT.TXT"));
}

}  // namespace
