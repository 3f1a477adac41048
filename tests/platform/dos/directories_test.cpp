/*
 * Checks the directory calls against real host folders, the current directory that each drive
 * keeps, the exchange of disks in a drive and the free space report. Within a test the steps build
 * on the folders and current directory left by the steps before, so their order matters. Drive
 * numbers come in two forms: SetCurrentDrive and GetCurrentDrive count from 0 for A:, while
 * GetCurrentDirectory and GetFreeSpace count from 1, and GetFreeSpace takes 0 for the current
 * drive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

TEST_F(DosTest, MakeChangeAndRemoveDirectories) {
  EXPECT_EQ(dos_.MakeDirectory("C:\\apps"), Error::kNone);
  EXPECT_EQ(dos_.MakeDirectory("\\APPS\\tool"), Error::kNone);
  EXPECT_EQ(access(c_.Join("APPS/TOOL").c_str(), F_OK), 0) << "created in upper case";
  EXPECT_EQ(dos_.MakeDirectory("APPS"), Error::kAccessDenied);
  EXPECT_EQ(dos_.MakeDirectory("NODIR\\X"), Error::kPathNotFound);

  EXPECT_EQ(dos_.ChangeDirectory("apps\\tool"), Error::kNone);
  EXPECT_EQ(dos_.GetCurrentDirectory().value, "APPS\\TOOL");
  EXPECT_EQ(dos_.GetCurrentDirectory(3).value, "APPS\\TOOL");
  WriteDosFile("HERE.TXT", "h");
  // The name had no path, so the file must appear in the current directory on the host.
  EXPECT_EQ(c_.ReadFile("APPS/TOOL/HERE.TXT"), "h");
  EXPECT_EQ(dos_.ChangeDirectory("..\\MISSING"), Error::kPathNotFound);
  EXPECT_EQ(dos_.ChangeDirectory("HERE.TXT"), Error::kPathNotFound);
  // Neither failed change, to a missing folder or to a file, may move the current directory.
  EXPECT_EQ(dos_.GetCurrentDirectory().value, "APPS\\TOOL");

  // The folder also holds HERE.TXT at this point, so the current directory is the reason reported
  // first.
  EXPECT_EQ(dos_.RemoveDirectory("C:\\APPS\\TOOL"), Error::kRemoveCurrentDirectory);
  // Leaves the folder, so that the next attempt fails only because the folder is not empty.
  EXPECT_EQ(dos_.ChangeDirectory("\\"), Error::kNone);
  EXPECT_EQ(dos_.GetCurrentDirectory().value, "");
  EXPECT_EQ(dos_.RemoveDirectory("APPS\\TOOL"), Error::kAccessDenied);  // not empty
  EXPECT_EQ(dos_.Delete("APPS\\TOOL\\HERE.TXT"), Error::kNone);
  EXPECT_EQ(dos_.RemoveDirectory("APPS\\TOOL"), Error::kNone);
  EXPECT_EQ(dos_.RemoveDirectory("APPS\\TOOL"), Error::kPathNotFound);
  EXPECT_EQ(dos_.RemoveDirectory("C:\\"), Error::kAccessDenied);
}

TEST_F(DosTest, EachDriveKeepsItsCurrentDirectory) {
  test_support::TempDir a;
  a.WriteFile("DISK1/FILE.TXT", "a1");
  c_.WriteFile("WORK/FILE.TXT", "c");
  dos_.Mount(DriveConfig{'A', {DiskConfig{a.path(), ""}}, false});
  EXPECT_EQ(dos_.ChangeDirectory("A:\\DISK1"), Error::kNone);
  // Without a drive letter this changes the directory of C:, the current drive, and leaves that of
  // A: at DISK1.
  EXPECT_EQ(dos_.ChangeDirectory("WORK"), Error::kNone);
  EXPECT_EQ(dos_.GetCurrentDrive(), 2);  // changing A:'s directory does not change the drive
  EXPECT_EQ(ReadDosFile("A:FILE.TXT"), "a1");
  EXPECT_EQ(ReadDosFile("FILE.TXT"), "c");
  EXPECT_EQ(dos_.SetCurrentDrive(0), 26);
  EXPECT_EQ(dos_.GetCurrentDrive(), 0);
  EXPECT_EQ(ReadDosFile("FILE.TXT"), "a1");
  // C: still uses WORK although A: is now the current drive.
  EXPECT_EQ(ReadDosFile("C:FILE.TXT"), "c");
  EXPECT_EQ(dos_.GetCurrentDirectory(3).value, "WORK");
  dos_.SetCurrentDrive(10);  // K: does not exist
  // The call for the missing drive had no effect, so A: stays current. The same drive K: is 10
  // above and 11 below, because the two calls count differently.
  EXPECT_EQ(dos_.GetCurrentDrive(), 0);
  EXPECT_EQ(dos_.GetCurrentDirectory(11).error, Error::kInvalidDrive);
}

TEST_F(DosTest, ChangingTheDiskResetsTheDrivesDirectory) {
  test_support::TempDir disk1, disk2;
  disk1.WriteFile("SUB/ONE.TXT", "1");
  disk2.WriteFile("SUB/TWO.TXT", "2");
  dos_.Mount(DriveConfig{'A', {DiskConfig{disk1.path(), "DISK1"}, DiskConfig{disk2.path(), "DISK2"}}, false});
  EXPECT_EQ(dos_.DiskCount('A'), 2u);
  EXPECT_EQ(dos_.CurrentDisk('A'), 0u);
  EXPECT_EQ(dos_.DiskLabel('A'), "DISK1");
  ASSERT_EQ(dos_.ChangeDirectory("A:\\SUB"), Error::kNone);
  dos_.InsertNextDisk('A');
  EXPECT_EQ(dos_.CurrentDisk('A'), 1u);
  EXPECT_EQ(dos_.DiskLabel('A'), "DISK2");
  // Both disks have a SUB folder, so the directory is reset by the exchange itself and not because
  // the folder is missing.
  EXPECT_EQ(dos_.GetCurrentDirectory(1).value, "");
  // Relative to the current directory of A:. Had the drive stayed in SUB, this would look for
  // SUB\SUB\TWO.TXT.
  EXPECT_EQ(ReadDosFile("A:SUB\\TWO.TXT"), "2");
  // Error 2, not 3: the new disk has the folder but not the file.
  EXPECT_EQ(ReadDosFile("A:\\SUB\\ONE.TXT"), "<error 2>");
  dos_.InsertNextDisk('A');  // wraps round
  EXPECT_EQ(dos_.CurrentDisk('A'), 0u);
  dos_.InsertDisk('A', 1);
  EXPECT_EQ(dos_.CurrentDisk('A'), 1u);
  dos_.InsertDisk('A', 5);  // no such disk: nothing changes
  EXPECT_EQ(dos_.CurrentDisk('A'), 1u);
}

TEST_F(DosTest, FreeSpaceFromTheHost) {
  const Result<FreeSpace> space = dos_.GetFreeSpace(3);
  ASSERT_TRUE(space);
  EXPECT_EQ(space.value.bytes_per_sector, 512);
  EXPECT_GT(space.value.total_clusters, 0);
  EXPECT_LE(space.value.free_clusters, space.value.total_clusters);
  // Drive 0 is the current drive, here C:. The totals are compared because the free space of the
  // host can change between two calls.
  EXPECT_EQ(dos_.GetFreeSpace(0).value.total_clusters, space.value.total_clusters);
  EXPECT_EQ(dos_.GetFreeSpace(12).error, Error::kInvalidDrive);
}

}  // namespace
}  // namespace platform::dos
