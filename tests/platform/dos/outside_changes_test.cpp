// DOS keeps the listings of the folders it has looked at. Files that other programs make, delete
// or rename in the drive's folder meanwhile (within the same second too) must count at once, and
// DOS's own changes must show in its next answers.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// Most tests here let DOS look first, then change the same folder through host calls, then ask DOS
// again; without the early look there would be nothing remembered that could go stale. The host
// side works through c_ or disks_ with the real spelling and case, the DOS side through dos_ and
// the helpers with upper-case 8.3 names. ReadDosFile and FindNames give a failure as text such as
// "<error 2>", so content and errors are compared in the same way. The later fixtures carry the
// same pattern over to whole disk folders, which are swapped, made again or reached through links.
constexpr std::uint8_t kFilesAndFolders = attr::kDirectory | attr::kHidden | attr::kSystem;

TEST_F(DosTest, FilesTheHostMakesAfterALookAreFound) {
  // Both the empty listing and the failed lookup come before the files exist, so a remembered
  // absence would show below. Error 18 is DOS's "no more files", here for a search that matches
  // nothing.
  EXPECT_EQ(FindNames("*.*", kFilesAndFolders), "<error 18>");
  EXPECT_EQ(ReadDosFile("LATE.TXT"), "<error 2>");
  c_.WriteFile("late.txt", "late");
  c_.WriteFile("Long Late Name.txt", "long");
  EXPECT_EQ(ReadDosFile("LATE.TXT"), "late");
  // The short name drops the spaces, keeps six letters in upper case and adds a number: "Long Late
  // Name.txt" gives LONGLA~1.TXT.
  EXPECT_EQ(ReadDosFile("LONGLA~1.TXT"), "long");
  EXPECT_EQ(FindNames("*.*", kFilesAndFolders), "LATE.TXT LONGLA~1.TXT");
}

TEST_F(DosTest, CreatingANameTheHostJustMadeWritesIntoThatFile) {
  EXPECT_EQ(FindNames("*.*", 0), "<error 18>");
  c_.WriteFile("data.txt", "old");
  WriteDosFile("DATA.TXT", "new");
  EXPECT_EQ(c_.ReadFile("data.txt"), "new");
  // On a host that tells case apart, creating by DOS's spelling would leave data.txt with "old"
  // and put a DATA.TXT next to it.
  EXPECT_FALSE(std::filesystem::exists(c_.Join("DATA.TXT"))) << "a second file beside it";
}

TEST_F(DosTest, ReadOnlyFilesTheHostJustMadeAreProtected) {
  EXPECT_EQ(FindNames("*.*", 0), "<error 18>");
  ASSERT_EQ(chmod(c_.WriteFile("locked.txt", "keep").c_str(), 0444), 0);
  EXPECT_EQ(dos_.Create("LOCKED.TXT").error, Error::kAccessDenied);
  // The host would allow this delete, since unlinking depends on the folder's permissions and not
  // on the file's. The refusal has to come from DOS's own view of the mode 0444.
  EXPECT_EQ(dos_.Delete("LOCKED.TXT"), Error::kAccessDenied);
  EXPECT_EQ(c_.ReadFile("locked.txt"), "keep");
}

TEST_F(DosTest, FilesTheHostDeletesAreGone) {
  c_.WriteFile("gone.txt", "x");
  c_.WriteFile("sub/deep.txt", "x");
  ASSERT_EQ(ReadDosFile("GONE.TXT"), "x");
  ASSERT_EQ(ReadDosFile("SUB\\DEEP.TXT"), "x");
  ASSERT_EQ(std::remove(c_.Join("gone.txt").c_str()), 0);
  std::filesystem::remove_all(c_.Join("sub"));
  EXPECT_EQ(ReadDosFile("GONE.TXT"), "<error 2>");
  // A missing file in a folder that exists gives error 2; a missing folder on the way gives error
  // 3.
  EXPECT_EQ(ReadDosFile("SUB\\DEEP.TXT"), "<error 3>");
  EXPECT_EQ(FindNames("*.*", kFilesAndFolders), "<error 18>");
  // Made again by DOS, the name is DOS's own spelling, not the one that was there.
  WriteDosFile("GONE.TXT", "new");
  EXPECT_EQ(c_.ReadFile("GONE.TXT"), "new");
}

TEST_F(DosTest, RenamesOnEitherSideShowAtOnce) {
  c_.WriteFile("first.txt", "1");
  c_.WriteFile("Old Folder/inner.txt", "2");
  ASSERT_EQ(FindNames("*.*", kFilesAndFolders), "FIRST.TXT OLDFOL~1");
  ASSERT_EQ(std::rename(c_.Join("first.txt").c_str(), c_.Join("second.txt").c_str()), 0);
  ASSERT_EQ(std::rename(c_.Join("Old Folder").c_str(), c_.Join("New Folder").c_str()), 0);
  EXPECT_EQ(ReadDosFile("FIRST.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("SECOND.TXT"), "1");
  // The short name is derived from the long one, so the host's rename also turns OLDFOL~1 into
  // NEWFOL~1, and the old path fails at its folder.
  EXPECT_EQ(ReadDosFile("OLDFOL~1\\INNER.TXT"), "<error 3>");
  EXPECT_EQ(ReadDosFile("NEWFOL~1\\INNER.TXT"), "2");
  // This rename crosses folders, so two listings have to change: the root loses SECOND.TXT and
  // NEWFOL~1 gains THIRD.TXT.
  ASSERT_EQ(dos_.Rename("SECOND.TXT", "NEWFOL~1\\THIRD.TXT"), Error::kNone);
  EXPECT_EQ(FindNames("*.*", kFilesAndFolders), "NEWFOL~1");
  EXPECT_EQ(FindNames("NEWFOL~1\\*.*", 0), "INNER.TXT THIRD.TXT");
}

TEST_F(DosTest, FoldersOnTheWayChangedBehindItsBackAreFollowed) {
  c_.WriteFile("a/b/f.txt", "1");
  ASSERT_EQ(ReadDosFile("A\\B\\F.TXT"), "1");
  // The second read goes down a path that is already known, which is the state the steps below
  // disturb.
  ASSERT_EQ(ReadDosFile("A\\B\\F.TXT"), "1");
  // Each step starts from the folders the one before it left, so their order matters. The content
  // differs from step to step and so tells which folder the read really reached.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* content;
  };
  const Step steps[] = {
      {"the top folder moved away, another made",
       [&] {
         ASSERT_EQ(std::rename(c_.Join("a").c_str(), c_.Join("a2").c_str()), 0);
         c_.WriteFile("a/b/f.txt", "2");
       },
       "2"},
      {"the inner folder moved away, another made",
       [&] {
         ASSERT_EQ(std::rename(c_.Join("a/b").c_str(), c_.Join("a/b-old").c_str()), 0);
         c_.WriteFile("a/b/f.txt", "3");
       },
       "3"},
      {"the inner folder replaced by a symlink",
       [&] {
         std::filesystem::remove_all(c_.Join("a/b"));
         c_.WriteFile("other/f.txt", "4");
         // A relative link target counts from the folder holding the link, so "../other" in a/
         // means the top-level other folder.
         ASSERT_EQ(symlink("../other", c_.Join("a/b").c_str()), 0);
       },
       "4"},
      {"the symlink pointed elsewhere",
       [&] {
         c_.WriteFile("third/f.txt", "5");
         ASSERT_EQ(unlink(c_.Join("a/b").c_str()), 0);
         ASSERT_EQ(symlink("../third", c_.Join("a/b").c_str()), 0);
       },
       "5"},
      {"the inner folder gone", [&] { ASSERT_EQ(unlink(c_.Join("a/b").c_str()), 0); }, "<error 3>"},
  };
  for (const Step& step : steps) {
    // A failed ASSERT inside the lambda leaves only the lambda, so the read below still runs for
    // that step.
    step.change();
    EXPECT_EQ(ReadDosFile("A\\B\\F.TXT"), step.content) << step.what;
  }
}

TEST_F(DosTest, ShortNamesFollowTheFolderAsAFreshReadingWould) {
  c_.WriteFile("long name b.txt", "b");
  c_.WriteFile("long name c.txt", "c");
  ASSERT_EQ(ReadDosFile("LONGNA~1.TXT"), "b");
  // A name sorting after them leaves them as they are; one sorting before renumbers them.
  c_.WriteFile("long name d.txt", "d");
  // Numbers follow the sorted names: b, c and d have 1, 2 and 3.
  EXPECT_EQ(ReadDosFile("LONGNA~1.TXT"), "b");
  EXPECT_EQ(ReadDosFile("LONGNA~3.TXT"), "d");
  c_.WriteFile("long name a.txt", "a");
  // With a in front, a to d now have 1 to 4, so the same short name reaches another file than
  // before.
  EXPECT_EQ(ReadDosFile("LONGNA~1.TXT"), "a");
  EXPECT_EQ(ReadDosFile("LONGNA~2.TXT"), "b");
  // DOS's own rename of one of them renumbers those after it, as the next reading would.
  ASSERT_EQ(dos_.Rename("LONGNA~1.TXT", "A.TXT"), Error::kNone);
  // A.TXT needs no number, so b, c and d move back from 2, 3 and 4 to 1, 2 and 3.
  EXPECT_EQ(FindNames("*.*", 0), "A.TXT LONGNA~1.TXT LONGNA~2.TXT LONGNA~3.TXT");
  EXPECT_EQ(ReadDosFile("LONGNA~1.TXT"), "b");
  EXPECT_EQ(ReadDosFile("LONGNA~3.TXT"), "d");
}

TEST_F(DosTest, OwnChangesShowInTheNextAnswers) {
  ASSERT_EQ(dos_.MakeDirectory("NEW"), Error::kNone);
  WriteDosFile("NEW\\A.TXT", "a");
  EXPECT_EQ(FindNames("NEW\\*.*", attr::kDirectory), ". .. A.TXT");
  // A folder that still holds a file cannot be removed; the same call succeeds once A.TXT is
  // deleted.
  EXPECT_EQ(dos_.RemoveDirectory("NEW"), Error::kAccessDenied);
  ASSERT_EQ(dos_.Delete("NEW\\A.TXT"), Error::kNone);
  EXPECT_EQ(FindNames("NEW\\*.*", 0), "<error 18>");
  ASSERT_EQ(dos_.RemoveDirectory("NEW"), Error::kNone);
  EXPECT_EQ(dos_.ChangeDirectory("NEW"), Error::kPathNotFound);
  EXPECT_EQ(dos_.Create("NEW\\A.TXT").error, Error::kPathNotFound);
  EXPECT_EQ(FindNames("*.*", kFilesAndFolders), "<error 18>");
}

// A file written under a temporary name and renamed into place, as installers do; what the host
// does to either name right after each step counts, however little time it leaves.
TEST_F(DosTest, HostChangesRightAfterOwnCreateAndRenameCount) {
  WriteDosFile("INSTALL.TMP", "first");
  ASSERT_EQ(std::rename(c_.Join("INSTALL.TMP").c_str(), c_.Join("taken.txt").c_str()), 0);
  EXPECT_EQ(dos_.Rename("INSTALL.TMP", "PLACED.TXT"), Error::kFileNotFound);
  EXPECT_EQ(ReadDosFile("TAKEN.TXT"), "first");

  WriteDosFile("INSTALL.TMP", "second");
  ASSERT_EQ(dos_.Rename("INSTALL.TMP", "PLACED.TXT"), Error::kNone);
  ASSERT_EQ(std::rename(c_.Join("PLACED.TXT").c_str(), c_.Join("moved.txt").c_str()), 0);
  // A FIFO now holds the name, so a check for mere existence would still find PLACED.TXT. DOS must
  // treat it as absent, in lookups and in the listing below.
  ASSERT_EQ(mkfifo(c_.Join("PLACED.TXT").c_str(), 0644), 0);
  EXPECT_EQ(dos_.GetAttributes("PLACED.TXT").error, Error::kFileNotFound);
  EXPECT_EQ(dos_.SetAttributes("PLACED.TXT", attr::kReadOnly), Error::kFileNotFound);
  EXPECT_EQ(ReadDosFile("MOVED.TXT"), "second");
  EXPECT_EQ(FindNames("*.*", 0), "MOVED.TXT TAKEN.TXT");

  // The name DOS just replaced, deleted by the host at once, is gone for DOS too.
  WriteDosFile("INSTALL.TMP", "third");
  ASSERT_EQ(dos_.ReplaceFile("INSTALL.TMP", "MOVED.TXT"), Error::kNone);
  // The host name is still moved.txt: replacing a file keeps the spelling of the one replaced.
  ASSERT_EQ(std::remove(c_.Join("moved.txt").c_str()), 0);
  EXPECT_EQ(ReadDosFile("MOVED.TXT"), "<error 2>");
  EXPECT_EQ(FindNames("*.*", 0), "TAKEN.TXT");
}

// Drive A holds two disks, each backed by a folder of its own; after mounting, the first one is in
// the drive.
class DiskChangeTest : public DosTest {
 protected:
  DiskChangeTest() {
    one_ = disks_.MakeDir("one");
    two_ = disks_.MakeDir("two");
    dos_.Mount(DriveConfig{'A', {DiskConfig{one_, "DISK1"}, DiskConfig{two_, "DISK2"}}, false});
  }
  test_support::TempDir disks_;
  std::string one_, two_;
};

TEST_F(DiskChangeTest, EachDiskIsSeenAsItIsWhenInserted) {
  disks_.WriteFile("one/setup.cfg", "1");
  disks_.WriteFile("two/part2.dat", "2");
  ASSERT_EQ(FindNames("A:*.*", 0), "SETUP.CFG");
  dos_.InsertNextDisk('A');
  EXPECT_EQ(FindNames("A:*.*", 0), "PART2.DAT");
  EXPECT_EQ(ReadDosFile("A:SETUP.CFG"), "<error 2>");
  // The first disk changes while it is out of the drive.
  disks_.WriteFile("one/readme.txt", "r");
  // Disks count from 0, so this puts the first one back.
  dos_.InsertDisk('A', 0);
  EXPECT_EQ(FindNames("A:*.*", 0), "README.TXT SETUP.CFG");
}

TEST_F(DiskChangeTest, ADiskFolderMadeAgainIsAnotherDisk) {
  disks_.WriteFile("one/old.txt", "old");
  ASSERT_EQ(ReadDosFile("A:OLD.TXT"), "old");
  std::filesystem::remove_all(one_);
  // With no folder behind the drive, the drive itself fails, rather than the file (2) or the path
  // (3).
  EXPECT_EQ(ReadDosFile("A:OLD.TXT"), "<error 21>");  // not ready
  disks_.WriteFile("one/new.txt", "new");
  EXPECT_EQ(ReadDosFile("A:OLD.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("A:NEW.TXT"), "new");
  // Also when no call comes between.
  std::filesystem::remove_all(one_);
  // Writing the file makes the folder again under the same path. The host may even reuse the old
  // inode number, so neither path nor number alone proves it is the same folder.
  disks_.WriteFile("one/other.txt", "other");
  EXPECT_EQ(ReadDosFile("A:NEW.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("A:OTHER.TXT"), "other");
}

// Relative folders are taken from the host's current folder: the disks' folder for these tests.
class RelativeDiskTest : public DiskChangeTest {
 protected:
  RelativeDiskTest() : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(disks_.path());
  }
  // The current folder belongs to the whole process, so it must be restored for later tests. This
  // runs before the base class destroys disks_.
  ~RelativeDiskTest() override { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

TEST_F(RelativeDiskTest, ADiskFolderGivenRelativeIsSeenAsItIs) {
  // Three spellings of one folder; the last needs two/ to exist, which the base fixture sees to.
  for (const char* form : {"one", "./one/", "two/../one"}) {
    std::filesystem::remove_all(one_);
    disks_.WriteFile("one/old.txt", "old");
    dos_.Mount(DriveConfig{'R', {DiskConfig{form, ""}}, false});
    ASSERT_EQ(ReadDosFile("R:OLD.TXT"), "old") << form;
    WriteDosFile("R:MINE.TXT", "mine");
    EXPECT_EQ(disks_.ReadFile("one/MINE.TXT"), "mine") << form;
    std::filesystem::remove_all(one_);
    disks_.WriteFile("one/new.txt", "new");
    EXPECT_EQ(ReadDosFile("R:OLD.TXT"), "<error 2>") << form;
    EXPECT_EQ(ReadDosFile("R:NEW.TXT"), "new") << form;
    ASSERT_EQ(std::rename(one_.c_str(), disks_.Join("moved").c_str()), 0);
    EXPECT_EQ(ReadDosFile("R:NEW.TXT"), "<error 21>") << form;  // not ready
    // Left in place, this non-empty folder would make the next round's rename to "moved" fail.
    std::filesystem::remove_all(disks_.Join("moved"));
  }
}

TEST_F(RelativeDiskTest, ADiskFolderGivenRelativeThroughASymlinkFollowsIt) {
  disks_.WriteFile("one/first.txt", "1");
  disks_.WriteFile("two/second.txt", "2");
  for (const char* form : {"current", "current/", "two/../current"}) {
    // From the second round on, the link is left over from the round before, and symlink fails on
    // a name that exists. This removes the link, not the folder it points to.
    std::filesystem::remove("current");
    ASSERT_EQ(symlink("one", "current"), 0);
    dos_.Mount(DriveConfig{'R', {DiskConfig{form, ""}}, false});
    ASSERT_EQ(ReadDosFile("R:FIRST.TXT"), "1") << form;
    ASSERT_EQ(unlink("current"), 0);
    ASSERT_EQ(symlink("two", "current"), 0);
    EXPECT_EQ(ReadDosFile("R:FIRST.TXT"), "<error 2>") << form;
    EXPECT_EQ(ReadDosFile("R:SECOND.TXT"), "2") << form;
  }
}

TEST_F(DiskChangeTest, ADiskFolderGivenThroughASymlinkFollowsIt) {
  disks_.WriteFile("one/first.txt", "1");
  disks_.WriteFile("two/second.txt", "2");
  const std::string link = disks_.Join("current");
  ASSERT_EQ(symlink("one", link.c_str()), 0);
  dos_.Mount(DriveConfig{'B', {DiskConfig{link, ""}}, false});
  ASSERT_EQ(ReadDosFile("B:FIRST.TXT"), "1");
  ASSERT_EQ(unlink(link.c_str()), 0);
  ASSERT_EQ(symlink("two", link.c_str()), 0);
  // Neither folder changed, only the link, so watching the folder first reached would not reveal
  // the switch.
  EXPECT_EQ(ReadDosFile("B:FIRST.TXT"), "<error 2>");
  EXPECT_EQ(ReadDosFile("B:SECOND.TXT"), "2");
}

}  // namespace
}  // namespace platform::dos
