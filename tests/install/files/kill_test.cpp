// An installation of archive members and plain copies of many sizes, killed with SIGKILL before
// one of its host calls that change files, at points spread over the whole run: every file then
// found under its own name is the whole source file, never a part of it. Run again with each
// OVERWRITEFILE policy, the installation leaves exactly the source tree, without a leftover.

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "install/main_sequence.h"
#include "platform/machine/runner.h"
#include "tests/install/files/install_scenario.h"
#include "tests/support/stepped_child.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"

namespace files_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPolicies[] = {"YES", "NO", "NEW", "ASK"};
// Kills fall before every kStride-th call that changes files, at an offset that moves from run to
// run, so that they land in every file's write, close, replacement and attribute change.
constexpr std::size_t kStride = 1;

// Sizes around the decoder's blocks, the copy buffer and the archive's large writes.
std::string Contents(std::size_t size, int seed) {
  std::string bytes;
  for (int i = 0; bytes.size() < size; ++i) bytes += std::to_string((i * 7919 + seed) % 100003) + ",";
  bytes.resize(size);
  return bytes;
}

// Host path below the destination folder -> bytes.
using Tree = std::map<std::string, std::string>;

Tree SourceTree() {
  Tree tree;
  int seed = 0;
  for (const std::size_t size : {0, 1, 4095, 65536, 65537, 150000}) {
    tree["M" + std::to_string(seed) + ".DAT"] = Contents(size, seed);
    ++seed;
  }
  tree["SUB/M9.DAT"] = Contents(70000, 9);
  for (const std::size_t size : {3, 32768, 70000}) {
    tree["P" + std::to_string(seed) + ".DAT"] = Contents(size, seed);
    ++seed;
  }
  return tree;
}

Tree ReadTree(const fs::path& folder) {
  Tree tree;
  if (!fs::exists(folder)) return tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    tree[fs::relative(entry.path(), folder).generic_string()] =
        test_support::ReadHostFile(entry.path().string());
  }
  return tree;
}

class KilledInstallation : public ::testing::Test {
 protected:
  KilledInstallation() : source_(SourceTree()) {
    std::vector<ArchiveMember> members;
    std::string copies;
    mkdist::CreateOptions options;
    options.image_path = temp_.WriteFile("image", "MZ an image that is never looked at");
    for (const auto& [path, bytes] : source_) {
      if (fs::path(path).filename().string().front() == 'M') {  // M*: members, P*: plain copies
        std::string name = path;
        std::replace(name.begin(), name.end(), '/', '\\');
        members.push_back({name, bytes});
      } else {
        copies += "FILE: " + path + "\n";
        options.inputs.push_back({temp_.WriteFile("in/" + path, bytes), ""});
      }
    }
    const DosFile archive = ShrinkVolumes("DATA.SHR", members).front();
    options.inputs.push_back({temp_.WriteFile("in/DATA.SHR", archive.bytes), ""});
    const std::size_t inputs = options.inputs.size();
    for (const char* policy : kPolicies) {
      const std::string script =
          "DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nOVERWRITEFILE: " + std::string(policy) +
          "\nFILE: DATA.SHR\n" + copies;
      options.inputs.resize(inputs);
      options.inputs.push_back({temp_.WriteFile(std::string(policy) + "/INSTALL.CFG", script), ""});
      options.output_path = temp_.Join(std::string(policy) + "/INSTALL.EXE");
      mkdist::SilentProgress progress;
      const tools::Status status = mkdist::CreateDistribution(options, progress);
      EXPECT_TRUE(status.ok()) << status.error;
    }
    // Every question of the ASK policy answered no: the files that are there are whole already.
    temp_.WriteFile("keys", std::string(source_.size(), 'n'));
  }

  int Install(const std::string& policy, const std::string& drive) {
    const std::vector<std::string> args = {
        "--drive",   "A=" + temp_.Join(policy), "--drive", "C=" + drive,
        "--program", "A:\\INSTALL.EXE",         "--keys",  temp_.Join("keys")};
    return platform::RunDosProgram(args, {"install", ""}, install::RunInstall);
  }

  test_support::TempDir temp_;
  const Tree source_;
};

TEST_F(KilledInstallation, LeavesOnlyWholeFilesAndARerunCompletesTheTree) {
  std::size_t kills = 0, left_missing = 0, in_writes = 0;
  for (std::size_t kill_at = 1;; kill_at += kStride + kills % 3) {
    const std::string policy = kPolicies[kills % std::size(kPolicies)];
    const std::string drive = temp_.MakeDir("run" + std::to_string(kill_at));
    long killed_before = -1;
    const test_support::SteppedEnd end =
        test_support::RunKilledBeforeFileChange([&] { Install(policy, drive); }, kill_at, &killed_before);
    if (end == test_support::SteppedEnd::kNotTraceable) GTEST_SKIP() << "this host refuses ptrace";
    if (end == test_support::SteppedEnd::kFinished) break;
    ++kills;
    if (killed_before == SYS_pwrite64) ++in_writes;
    const std::string at = "killed before file change " + std::to_string(kill_at);

    const Tree killed = ReadTree(drive + "/APP");
    for (const auto& [path, bytes] : killed) {
      if (fs::path(path).filename() == "INSTALL.$$$") continue;  // a replacement's, cut short
      const auto source = source_.find(path);
      ASSERT_NE(source, source_.end()) << at << ": " << path;
      EXPECT_EQ(bytes.size(), source->second.size()) << at << ": " << path;
      EXPECT_TRUE(bytes == source->second) << at << ": " << path << " is not the source file";
    }
    for (const auto& [path, bytes] : source_) left_missing += killed.count(path) == 0 ? 1 : 0;

    ASSERT_EQ(Install(policy, drive), 0) << at << ", run again with OVERWRITEFILE " << policy;
    const Tree rerun = ReadTree(drive + "/APP");
    std::set<std::string> differing;
    for (const auto& [path, bytes] : rerun) {
      if (source_.count(path) == 0 || source_.at(path) != bytes) differing.insert(path);
    }
    for (const auto& [path, bytes] : source_) {
      if (rerun.count(path) == 0) differing.insert(path);
    }
    EXPECT_TRUE(differing.empty()) << at << ", run again with OVERWRITEFILE " << policy << ": "
                                   << *differing.begin() << " differs";
    fs::remove_all(drive);
  }
  EXPECT_GT(kills, 30u);
  EXPECT_GT(in_writes, 5u) << "kills fell while files were written";
  EXPECT_GT(left_missing, 0u);
}

}  // namespace
}  // namespace files_test
