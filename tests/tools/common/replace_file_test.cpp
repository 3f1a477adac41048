/*
 * Checks that output files are written to a temporary beside the target and take its name only at
 * the commit, singly or as a set. Each test works in its own folder and judges the result by the
 * contents of the target and by the number of entries in the folder, which shows a temporary left
 * behind.
 */
#include "tools/common/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The span borrows the string's memory. A temporary string made in the call lives until the full
// expression ends, which is long enough for a Write, but the span must not be stored.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Counts files and folders directly in the folder, not what lies deeper.
std::size_t EntriesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(ReplaceFileTest, TheTargetChangesOnlyAtTheCommit) {
  test_support::TempDir dir;
  const std::string target = dir.WriteFile("OUT.BIN", "old contents");
  tools::Status status;
  const auto file = tools::ReplaceFile::Create(target, status);
  ASSERT_TRUE(file) << status.error;
  // Beside its target, the temporary can be renamed into place without crossing to another file
  // system.
  EXPECT_EQ(file->temporary_path().parent_path(), fs::path(dir.path()));
  ASSERT_TRUE(file->Write(Bytes("new contents")).ok());
  // Overwrites three bytes in place and leaves the length alone: "new contents" becomes "NEW
  // contents".
  ASSERT_TRUE(file->WriteAt(0, Bytes("NEW")).ok());
  EXPECT_EQ(test_support::ReadHostFile(target), "old contents");

  ASSERT_TRUE(file->Commit(fs::perms::owner_read).ok());
  EXPECT_EQ(test_support::ReadHostFile(target), "NEW contents");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read);
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "the temporary is gone";
}

TEST(ReplaceFileTest, AFileThatIsNotCommittedLeavesTheOldOneAndNoTemporary) {
  test_support::TempDir dir;
  const std::string target = dir.WriteFile("OUT.BIN", "old contents");
  {
    tools::Status status;
    const auto file = tools::ReplaceFile::Create(target, status);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write(Bytes("half of it")).ok());
    // Closing is not committing: the destructor still has to remove the temporary.
    ASSERT_TRUE(file->Close().ok());
  }
  EXPECT_EQ(test_support::ReadHostFile(target), "old contents");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A set is committed whole or not at all: the first file is renamed last, over a folder that
// refuses it, and the files renamed before it go again.
TEST(ReplaceFileTest, ASetWhoseFirstFileCannotBeRenamedLeavesNoneOfIt) {
  test_support::TempDir dir;
  // Writing this file makes SET.1 a folder that is not empty, so renaming a file over it fails.
  dir.WriteFile("SET.1/blocker", "a folder is no place for a file");
  std::vector<std::unique_ptr<tools::ReplaceFile>> files;
  std::vector<tools::ReplaceFile*> set;
  for (const char* name : {"SET.1", "SET.2", "SET.3"}) {
    tools::Status status;
    files.push_back(tools::ReplaceFile::Create(dir.Join(name), status));
    ASSERT_TRUE(files.back()) << status.error;
    ASSERT_TRUE(files.back()->Write(Bytes(name)).ok());
    set.push_back(files.back().get());
  }
  EXPECT_FALSE(tools::CommitTogether(set).ok());
  EXPECT_FALSE(fs::exists(dir.Join("SET.2")));
  EXPECT_FALSE(fs::exists(dir.Join("SET.3")));
  // Destroying the objects removes what temporaries remain. The pointers in set dangle from here
  // until set is cleared, before its next use.
  files.clear();
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "the folder alone, no temporary";

  set.clear();
  for (const char* name : {"A.1", "A.2"}) {
    tools::Status status;
    files.push_back(tools::ReplaceFile::Create(dir.Join(name), status));
    ASSERT_TRUE(files.back()->Write(Bytes(name)).ok());
    set.push_back(files.back().get());
  }
  // The same call succeeds when nothing blocks a target, so the failure above came from the
  // folder.
  ASSERT_TRUE(tools::CommitTogether(set).ok());
  EXPECT_EQ(test_support::ReadHostFile(dir.Join("A.1")), "A.1");
  EXPECT_EQ(test_support::ReadHostFile(dir.Join("A.2")), "A.2");
}

TEST(ReplaceFileTest, AMissingFolderIsReportedWithThePath) {
  test_support::TempDir dir;
  tools::Status status;
  // Failure is a null result, with the reason in status.
  EXPECT_FALSE(tools::ReplaceFile::Create(dir.Join("NONE/OUT.BIN"), status));
  EXPECT_NE(status.error.find("NONE/OUT.BIN"), std::string::npos) << status.error;
}

TEST(ReplaceFileTest, ABareNameLiesInTheCurrentFolder) {
  EXPECT_EQ(tools::FolderOf("OUT.BIN"), fs::path("."));
  EXPECT_EQ(tools::FolderOf("a/b/OUT.BIN"), fs::path("a/b"));
}

}  // namespace
