// The drive back end keeps the listings of the folders it looked at. Whatever the host changes
// behind its back, and however soon after its last look, what it answers must be what a reading
// afresh gives: with change notices, and with the folders' stamps alone.

#include "platform/dos/drive_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::dos {

inline void PrintTo(ChangeNotices notices, std::ostream* out) {
  *out << (notices == ChangeNotices::kUse ? "change notices" : "stamps only");
}

namespace {

using NameMap = std::map<std::string, std::string>;  // host name -> DOS name

NameMap NamesOf(DriveBackend& backend, const std::string& directory) {
  NameMap names;
  for (const DosName& name : backend.Names(directory)) names[name.host_name] = name.dos_name;
  return names;
}

std::string Describe(const NameMap& names) {
  std::string text;
  for (const auto& [host_name, dos_name] : names) text += "  " + host_name + " -> " + dos_name + "\n";
  return text;
}

class DriveBackendChangesTest : public ::testing::TestWithParam<ChangeNotices> {
 protected:
  DriveBackendChangesTest() : backend_(DriveBackend::Open(dir_.path(), GetParam())) {}

  // The kept answers for a folder of the drive against those of a back end that reads it afresh:
  // the names, and the host entry that each DOS name finds.
  void ExpectAsFresh(const std::string& relative, const std::string& step) {
    const std::string directory = relative.empty() ? backend_->root() : backend_->root() + "/" + relative;
    std::optional<DriveBackend> fresh = DriveBackend::Open(dir_.path(), ChangeNotices::kIgnore);
    ASSERT_TRUE(fresh);
    const NameMap expected = NamesOf(*fresh, directory);
    const NameMap kept = NamesOf(*backend_, directory);
    EXPECT_EQ(kept, expected) << "after: " << step << "\nkept:\n"
                              << Describe(kept) << "fresh:\n"
                              << Describe(expected);
    for (const auto& [host_name, dos_name] : expected) {
      const std::optional<HostEntry> entry = backend_->Find(directory, dos_name);
      ASSERT_TRUE(entry) << "after: " << step << ": " << dos_name << " not found";
      EXPECT_EQ(entry->entry_path, directory + "/" + host_name) << "after: " << step << ": " << dos_name;
    }
  }

  void Write(const std::string& relative) { dir_.WriteFile(relative, "x"); }
  void Remove(const std::string& relative) {
    ASSERT_EQ(std::remove(dir_.Join(relative).c_str()), 0) << relative;
  }
  void Move(const std::string& from, const std::string& to) {
    ASSERT_EQ(std::rename(dir_.Join(from).c_str(), dir_.Join(to).c_str()), 0) << from;
  }
  void Link(const std::string& target, const std::string& link) {
    ASSERT_EQ(symlink(target.c_str(), dir_.Join(link).c_str()), 0) << link;
  }

  test_support::TempDir dir_;
  std::optional<DriveBackend> backend_;
};

TEST_P(DriveBackendChangesTest, ChangesBehindItsBackAreSeenAtOnce) {
  // Each step follows the last within microseconds: the same second, mostly the same clock tick.
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a file made", [&] { Write("readme.txt"); }},
      {"a long name", [&] { Write("Release Notes.html"); }},
      {"a long name sorting before it, which renumbers it", [&] { Write("Release Alpha.html"); }},
      {"the first long name removed", [&] { Remove("Release Alpha.html"); }},
      {"a twin in upper case, which takes the name", [&] { Write("README.TXT"); }},
      {"the twin removed", [&] { Remove("README.TXT"); }},
      {"a rename", [&] { Move("readme.txt", "notes.txt"); }},
      {"a rename onto a long name", [&] { Move("notes.txt", "Release Notes 2.html"); }},
      {"a folder made", [&] { dir_.MakeDir("Sub Folder"); }},
      {"a file in it", [&] { Write("Sub Folder/deep.txt"); }},
      {"a link inside the drive", [&] { Link("Sub Folder/deep.txt", "deep link.txt"); }},
      {"a long name after the link", [&] { Write("deep list.txt"); }},
      {"the link's target removed elsewhere", [&] { Remove("Sub Folder/deep.txt"); }},
      {"the target back", [&] { Write("Sub Folder/deep.txt"); }},
      {"a link out of the drive", [&] { Link("/", "root link"); }},
      {"a file replaced by a FIFO",
       [&] {
         ASSERT_EQ(mkfifo(dir_.Join("fifo").c_str(), 0666), 0);
         Move("fifo", "Release Notes.html");
       }},
      {"a folder removed", [&] { ASSERT_EQ(rmdir(dir_.MakeDir("Empty Folder").c_str()), 0); }},
  };
  ExpectAsFresh("", "nothing");
  for (const Step& step : steps) {
    step.change();
    ExpectAsFresh("", step.what);
  }
}

TEST_P(DriveBackendChangesTest, AFolderReplacedAtItsPathIsReadAnew) {
  Write("sub/one.txt");
  ExpectAsFresh("sub", "made");
  Move("sub", "old");
  Write("sub/two.txt");
  ExpectAsFresh("sub", "replaced");
  EXPECT_FALSE(backend_->Find(backend_->root() + "/sub", "ONE.TXT"));
  // The folder moved away keeps its own listing under its new path.
  ExpectAsFresh("old", "moved");
}

TEST_P(DriveBackendChangesTest, NamesDeletedThenMadeAgainAreFound) {
  Write("data.txt");
  const std::string root = backend_->root();
  ASSERT_TRUE(backend_->Find(root, "DATA.TXT"));
  Remove("data.txt");
  EXPECT_FALSE(backend_->Find(root, "DATA.TXT"));
  Write("Data.Txt");
  const std::optional<HostEntry> entry = backend_->Find(root, "DATA.TXT");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->entry_path, root + "/Data.Txt");
}

INSTANTIATE_TEST_SUITE_P(Both, DriveBackendChangesTest,
                         ::testing::Values(ChangeNotices::kUse, ChangeNotices::kIgnore),
                         [](const ::testing::TestParamInfo<ChangeNotices>& info) {
                           return info.param == ChangeNotices::kUse ? "Notices" : "Stamps";
                         });

// However the host takes the disk's folder away from its path and puts another there, the disk
// as DOS uses it (looked at again before each call, opened afresh when it is gone) shows the new
// folder; changes inside the folder or next to it keep the disk.
TEST_P(DriveBackendChangesTest, AnotherFolderAtTheDisksPathIsSeen) {
  const auto rename_to = [](const std::string& from, const std::string& to) {
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
  };
  int held = -1;
  const struct {
    const char* what;
    std::function<void(const test_support::TempDir& dir, const std::string& disk)> change;
  } kChanges[] = {
      {"the folder moved away, another made in its place",
       [&](const test_support::TempDir& dir, const std::string& disk) {
         rename_to(disk, dir.Join("outer/moved"));
         dir.MakeDir("outer/inner/disk");
       }},
      {"its parent moved away, the path made again",
       [&](const test_support::TempDir& dir, const std::string&) {
         rename_to(dir.Join("outer/inner"), dir.Join("outer/inner-old"));
         dir.MakeDir("outer/inner/disk");
       }},
      {"a folder above moved away, the path made again",
       [&](const test_support::TempDir& dir, const std::string&) {
         rename_to(dir.Join("outer"), dir.Join("outer-old"));
         dir.MakeDir("outer/inner/disk");
       }},
      {"another folder moved over it, emptied",
       [&](const test_support::TempDir& dir, const std::string& disk) {
         ASSERT_EQ(unlink(dir.Join("outer/inner/disk/old.txt").c_str()), 0);
         rename_to(dir.MakeDir("outer/other"), disk);
       }},
      {"another folder moved over it while a program works in it",
       [&](const test_support::TempDir& dir, const std::string& disk) {
         // The old folder lives on as the other program's working folder.
         held = open(disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ASSERT_GE(held, 0);
         ASSERT_EQ(unlink(dir.Join("outer/inner/disk/old.txt").c_str()), 0);
         rename_to(dir.MakeDir("outer/other"), disk);
       }},
      {"the folder removed while a program works in it, made again",
       [&](const test_support::TempDir& dir, const std::string& disk) {
         held = open(disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ASSERT_GE(held, 0);
         std::filesystem::remove_all(disk);
         dir.MakeDir("outer/inner/disk");
       }},
      {"the folder removed and made again",
       [&](const test_support::TempDir& dir, const std::string& disk) {
         std::filesystem::remove_all(disk);
         dir.MakeDir("outer/inner/disk");
       }},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.what);
    test_support::TempDir dir;
    const std::string disk = dir.MakeDir("outer/inner/disk");
    std::optional<DriveBackend> backend = DriveBackend::Open(disk, GetParam());
    ASSERT_TRUE(backend);
    const auto reach = [&] {
      if (!backend->Revalidate(disk)) backend = DriveBackend::Open(disk, GetParam());
      ASSERT_TRUE(backend);
    };
    dir.WriteFile("outer/inner/disk/old.txt", "1");
    dir.MakeDir("outer/inner/disk/sub");
    dir.MakeDir("outer/inner/sibling");
    const auto found = [&](const std::string& name) {
      const Result<HostLocation> location = backend->Locate({name});
      return location.ok() && location.value.entry.has_value();
    };
    reach();
    ASSERT_TRUE(found("OLD.TXT"));
    ASSERT_EQ(rmdir(dir.Join("outer/inner/disk/sub").c_str()), 0);
    ASSERT_TRUE(backend->Revalidate(disk));  // nothing that moves the disk yet
    change.change(dir, disk);
    dir.WriteFile("outer/inner/disk/new.txt", "2");
    reach();
    EXPECT_FALSE(found("OLD.TXT"));
    EXPECT_TRUE(found("NEW.TXT"));
    if (held >= 0) close(held);
    held = -1;
  }
}

TEST(DriveBackendTest, TheDiskIsGoneWhenItsFolderIsReplaced) {
  test_support::TempDir dir;
  const std::string folder = dir.MakeDir("disk");
  std::optional<DriveBackend> backend = DriveBackend::Open(folder);
  ASSERT_TRUE(backend);
  EXPECT_TRUE(backend->Revalidate(folder));
  ASSERT_EQ(std::rename(folder.c_str(), dir.Join("moved").c_str()), 0);
  EXPECT_FALSE(backend->Revalidate(folder));  // no folder there
  dir.MakeDir("disk");
  EXPECT_FALSE(backend->Revalidate(folder));  // another folder there
  ASSERT_EQ(symlink("moved", dir.Join("link").c_str()), 0);
  EXPECT_FALSE(backend->Revalidate(dir.Join("link")));  // the same folder, but another path to it
}

}  // namespace
}  // namespace platform::dos
