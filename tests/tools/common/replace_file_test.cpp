#include "tools/common/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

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
  EXPECT_EQ(file->temporary_path().parent_path(), fs::path(dir.path()));
  ASSERT_TRUE(file->Write(Bytes("new contents")).ok());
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
    ASSERT_TRUE(file->Close().ok());
  }
  EXPECT_EQ(test_support::ReadHostFile(target), "old contents");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReplaceFileTest, AMissingFolderIsReportedWithThePath) {
  test_support::TempDir dir;
  tools::Status status;
  EXPECT_FALSE(tools::ReplaceFile::Create(dir.Join("NONE/OUT.BIN"), status));
  EXPECT_NE(status.error.find("NONE/OUT.BIN"), std::string::npos) << status.error;
}

TEST(ReplaceFileTest, ABareNameLiesInTheCurrentFolder) {
  EXPECT_EQ(tools::FolderOf("OUT.BIN"), fs::path("."));
  EXPECT_EQ(tools::FolderOf("a/b/OUT.BIN"), fs::path("a/b"));
}

}  // namespace
