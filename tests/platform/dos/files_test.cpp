/*
 * Drives the file calls of DOS against a real temporary folder and checks the outcome from both
 * sides: through DOS handles and error codes, and through the host's own files. Each test gets a
 * new fixture, with C: current and its clock at the power-on time. Files made on the host side
 * test name lookup and spelling, while files made through DOS test what reaches the host. Handles
 * stay open until closed, and several checks depend on the position or the file left by the step
 * before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos/host_files.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// Gives a view, not a copy, so the text must outlive the call it is passed to.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_F(DosTest, NamesAreFoundIgnoringCaseAndCreatedInUpperCase) {
  c_.WriteFile("Docs/ReadMe.txt", "hello");
  static const char* const kSpellings[] = {"C:\\DOCS\\README.TXT", "c:\\docs\\readme.txt",
                                           "\\Docs\\ReadMe.TXT", "docs/readme.txt", "C:DOCS\\README.TXT"};
  // The last three spellings name no drive or no leading backslash, so they also depend on C:
  // being current and standing in its root.
  for (const char* path : kSpellings) EXPECT_EQ(ReadDosFile(path), "hello") << path;

  WriteDosFile("c:\\docs\\new.txt", "x");
  // The existing folder keeps its host spelling "Docs", while the newly made name is stored in
  // upper case.
  EXPECT_EQ(c_.ReadFile("Docs/NEW.TXT"), "x");
  // Creating over an existing file keeps the host's spelling of its name.
  WriteDosFile("C:\\DOCS\\README.TXT", "bye");
  EXPECT_EQ(c_.ReadFile("Docs/ReadMe.txt"), "bye");
}

TEST_F(DosTest, ReadWriteSeekAndLength) {
  WriteDosFile("DATA.BIN", "0123456789");
  const Result<Handle> handle = dos_.Open("DATA.BIN", OpenMode::kReadWrite);
  ASSERT_TRUE(handle);
  EXPECT_GE(handle.value, 5);  // 0-4 belong to DOS's devices
  EXPECT_EQ(dos_.Length(handle.value).value, 10u);
  // One position serves reads and writes. Reading three bytes from 4 leaves it at 7, and stepping
  // back 2 gives 5. Writing "ab" there makes the content "01234ab789".
  EXPECT_EQ(dos_.Seek(handle.value, 4, SeekOrigin::kStart).value, 4u);
  std::uint8_t buffer[3];
  EXPECT_EQ(dos_.Read(handle.value, buffer).value, 3u);
  EXPECT_EQ(std::string(buffer, buffer + 3), "456");
  EXPECT_EQ(dos_.Seek(handle.value, -2, SeekOrigin::kCurrent).value, 5u);
  EXPECT_EQ(dos_.Write(handle.value, Bytes("ab")).value, 2u);
  EXPECT_EQ(dos_.Seek(handle.value, -1, SeekOrigin::kEnd).value, 9u);
  EXPECT_EQ(dos_.Read(handle.value, buffer).value, 1u);
  EXPECT_EQ(dos_.Read(handle.value, buffer).value, 0u);  // end of file
  // A write of zero bytes cuts the file where the position stands.
  EXPECT_EQ(dos_.Seek(handle.value, 6, SeekOrigin::kStart).value, 6u);
  // The cut at position 6 drops "b789" and leaves "01234a", which the host file must show after
  // the close.
  EXPECT_EQ(dos_.Write(handle.value, {}).value, 0u);
  EXPECT_EQ(dos_.Length(handle.value).value, 6u);
  EXPECT_EQ(dos_.Close(handle.value), Error::kNone);
  EXPECT_EQ(c_.ReadFile("DATA.BIN"), "01234a");
  EXPECT_EQ(dos_.Close(handle.value), Error::kInvalidHandle);
}

TEST_F(DosTest, OpenModesAndMissingFiles) {
  WriteDosFile("F.TXT", "abc");
  const Result<Handle> reader = dos_.Open("F.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader);
  // The handle's mode decides here: the file itself is writable, yet a handle opened for reading
  // refuses the write.
  EXPECT_EQ(dos_.Write(reader.value, Bytes("x")).error, Error::kAccessDenied);
  const Result<Handle> writer = dos_.Open("F.TXT", OpenMode::kWrite);
  ASSERT_TRUE(writer);
  std::uint8_t byte;
  EXPECT_EQ(dos_.Read(writer.value, std::span(&byte, 1)).error, Error::kAccessDenied);
  dos_.Close(reader.value);
  dos_.Close(writer.value);

  EXPECT_EQ(dos_.Open("NONE.TXT", OpenMode::kRead).error, Error::kFileNotFound);
  // A missing folder on the way gives kPathNotFound, as does a drive that is not mounted. Only a
  // missing last name in an existing folder gives kFileNotFound.
  EXPECT_EQ(dos_.Open("NODIR\\F.TXT", OpenMode::kRead).error, Error::kPathNotFound);
  EXPECT_EQ(dos_.Create("NODIR\\F.TXT").error, Error::kPathNotFound);
  EXPECT_EQ(dos_.Open("Q:\\F.TXT", OpenMode::kRead).error, Error::kPathNotFound);
  c_.MakeDir("SUB");
  EXPECT_EQ(dos_.Open("SUB", OpenMode::kRead).error, Error::kAccessDenied);
  EXPECT_EQ(dos_.Create("SUB").error, Error::kAccessDenied);
}

TEST_F(DosTest, HandlesRunOutAtTwenty) {
  WriteDosFile("F.TXT", "abc");
  std::vector<Handle> open;
  // The same file is opened over and over without closing, so the limit counts handles, not
  // distinct files. The loop ends only when Open fails.
  for (;;) {
    const Result<Handle> handle = dos_.Open("F.TXT", OpenMode::kRead);
    if (!handle) {
      EXPECT_EQ(handle.error, Error::kTooManyOpenFiles);
      break;
    }
    open.push_back(handle.value);
  }
  EXPECT_EQ(open.size(), 15u);  // 20 minus the five of DOS
  for (const Handle handle : open) dos_.Close(handle);
}

// Root may write to a host file whatever its permission bits say, so these refusals have to come
// from DOS's own attribute check.
TEST_F(DosTest, ReadOnlyIsDossRuleEvenForRoot) {
  WriteDosFile("RO.TXT", "keep");
  ASSERT_EQ(dos_.SetAttributes("RO.TXT", attr::kReadOnly), Error::kNone);
  EXPECT_EQ(dos_.Open("RO.TXT", OpenMode::kWrite).error, Error::kAccessDenied);
  EXPECT_EQ(dos_.Open("RO.TXT", OpenMode::kReadWrite).error, Error::kAccessDenied);
  EXPECT_EQ(dos_.Create("RO.TXT").error, Error::kAccessDenied);
  EXPECT_EQ(dos_.Delete("RO.TXT"), Error::kAccessDenied);
  WriteDosFile("OTHER.TXT", "x");
  EXPECT_EQ(dos_.Rename("OTHER.TXT", "RO.TXT"), Error::kAccessDenied);
  EXPECT_EQ(ReadDosFile("RO.TXT"), "keep");
  // Renaming the read-only file itself is allowed, as on DOS.
  EXPECT_EQ(dos_.Rename("RO.TXT", "RO2.TXT"), Error::kNone);
  // The attribute moved along with the rename and must be cleared first, since Delete refuses a
  // read-only file.
  ASSERT_EQ(dos_.SetAttributes("RO2.TXT", 0), Error::kNone);
  EXPECT_EQ(dos_.Delete("RO2.TXT"), Error::kNone);
}

TEST_F(DosTest, CreateWithReadOnlyAttributeStillWritesThroughItsHandle) {
  const Result<Handle> handle = dos_.Create("NEW.TXT", attr::kReadOnly | attr::kHidden);
  ASSERT_TRUE(handle);
  // The read-only attribute stops later opens for writing, not the handle that Create itself
  // returned.
  EXPECT_EQ(dos_.Write(handle.value, Bytes("data")).value, 4u);
  dos_.Close(handle.value);
  EXPECT_EQ(c_.ReadFile("NEW.TXT"), "data");
  // The archive bit was not asked for at creation, but is reported as well.
  EXPECT_EQ(dos_.GetAttributes("NEW.TXT").value, attr::kReadOnly | attr::kHidden | attr::kArchive);
}

TEST_F(DosTest, AttributesSurviveOnTheHost) {
  WriteDosFile("A.TXT", "x");
  c_.MakeDir("DIR");
  static const std::uint8_t kCases[] = {0, attr::kHidden, attr::kSystem | attr::kHidden, attr::kArchive,
                                        attr::kReadOnly | attr::kArchive};
  // The cases reuse one file, so each must also clear what the last one set: kArchive, for
  // example, has to remove the hidden and system bits before it.
  for (const std::uint8_t attributes : kCases) {
    ASSERT_EQ(dos_.SetAttributes("A.TXT", attributes), Error::kNone) << int(attributes);
    // Read back through a second DOS, as a later run would.
    cpu::InterruptTable other_interrupts;
    time::Clock other_clock(other_interrupts, time::TimeMode::kVirtual, testing::kPowerOn);
    Dos other(other_interrupts, other_clock);
    // The second DOS shares only the host folder with the first, so a matching answer proves that
    // the attributes were stored there and not just remembered.
    other.Mount(DriveConfig{'D', {DiskConfig{c_.path(), ""}}, false});
    EXPECT_EQ(other.GetAttributes("D:\\A.TXT").value, attributes) << int(attributes);
  }
  EXPECT_EQ(dos_.GetAttributes("DIR").value, attr::kDirectory);
  // The directory bit may be passed for something that is a folder already, but it cannot turn a
  // file into one, as the refusal for A.TXT shows.
  ASSERT_EQ(dos_.SetAttributes("DIR", attr::kHidden | attr::kDirectory), Error::kNone);
  EXPECT_EQ(dos_.GetAttributes("DIR").value, attr::kHidden | attr::kDirectory);
  EXPECT_EQ(dos_.SetAttributes("A.TXT", attr::kDirectory), Error::kAccessDenied);
  EXPECT_EQ(dos_.SetAttributes("A.TXT", attr::kVolumeLabel), Error::kAccessDenied);
  EXPECT_EQ(dos_.GetAttributes("MISSING.TXT").error, Error::kFileNotFound);
  EXPECT_EQ(dos_.GetAttributes("C:\\").error, Error::kFileNotFound);
}

TEST_F(DosTest, DatesAndTimesSurviveOnTheHost) {
  const Result<Handle> handle = dos_.Create("STAMP.TXT");
  ASSERT_TRUE(handle);
  // The date packs years since 1980, month and day; the time packs hours, minutes and two-second
  // units. So 12 stands for 1992, and 15 for 30 seconds.
  const PackedDateTime stamp{(12 << 9) | (3 << 5) | 4, (13 << 11) | (14 << 5) | 15};  // 1992-03-04 13:14:30
  ASSERT_EQ(dos_.SetFileDateTime(handle.value, stamp), Error::kNone);
  // Written after the stamp was set: the set stamp still wins at close, as on DOS.
  dos_.Write(handle.value, Bytes("late"));
  dos_.Close(handle.value);
  EXPECT_EQ(host::ReadStamp(c_.Join("STAMP.TXT")), stamp);
  const Result<Handle> again = dos_.Open("STAMP.TXT", OpenMode::kRead);
  EXPECT_EQ(dos_.GetFileDateTime(again.value).value, stamp);
  dos_.Close(again.value);
}

TEST_F(DosTest, WrittenFilesCarryTheDosClock) {
  WriteDosFile("NOW.TXT", "x");
  // 14 is 1994 less 1980. The seconds field is zero, so the clock must still be within two seconds
  // of power-on when the file is stamped.
  const PackedDateTime expected{(14 << 9) | (6 << 5) | 15, (10 << 11) | (30 << 5)};  // the power-on time
  EXPECT_EQ(host::ReadStamp(c_.Join("NOW.TXT")), expected);
  // Only read: the host's date stays.
  const std::string old_file = c_.WriteFile("OLD.TXT", "y");
  const PackedDateTime old_stamp{(5 << 9) | (1 << 5) | 2, 0};
  // The stamp is 1985-01-02 at midnight, far from the DOS clock, so a close that wrongly restamped
  // the file would show.
  ASSERT_TRUE(host::WriteStamp(old_file, old_stamp));
  EXPECT_EQ(ReadDosFile("OLD.TXT"), "y");
  EXPECT_EQ(host::ReadStamp(old_file), old_stamp);
}

TEST_F(DosTest, RenameAndMoveWithinTheDrive) {
  WriteDosFile("A.TXT", "a");
  WriteDosFile("B.TXT", "b");
  ASSERT_EQ(dos_.MakeDirectory("SUB"), Error::kNone);
  ASSERT_EQ(dos_.MakeDirectory("OTHER"), Error::kNone);
  EXPECT_EQ(dos_.Rename("A.TXT", "SUB\\MOVED.TXT"), Error::kNone);
  EXPECT_EQ(c_.ReadFile("SUB/MOVED.TXT"), "a");
  EXPECT_EQ(dos_.Rename("B.TXT", "sub\\moved.txt"), Error::kAccessDenied);  // never over a file
  EXPECT_EQ(dos_.Rename("MISSING.TXT", "X.TXT"), Error::kFileNotFound);
  EXPECT_EQ(dos_.Rename("B.TXT", "NODIR\\X.TXT"), Error::kPathNotFound);
  EXPECT_EQ(dos_.Rename("SUB", "SUB2"), Error::kNone);                  // a folder can be renamed in place
  EXPECT_EQ(dos_.Rename("SUB2", "OTHER\\SUB2"), Error::kAccessDenied);  // but not moved
  // The refused move must leave the folder and its content where they were.
  EXPECT_EQ(ReadDosFile("SUB2\\MOVED.TXT"), "a");

  test_support::TempDir d;
  dos_.Mount(DriveConfig{'D', {DiskConfig{d.path(), ""}}, false});
  EXPECT_EQ(dos_.Rename("B.TXT", "D:\\B.TXT"), Error::kNotSameDevice);

  // A host name in another case changes to the DOS spelling.
  c_.WriteFile("lower.txt", "l");
  // With case ignored, source and target are the same file, so the rule against renaming over an
  // existing file must not apply.
  EXPECT_EQ(dos_.Rename("LOWER.TXT", "lower.txt"), Error::kNone);
  EXPECT_EQ(c_.ReadFile("LOWER.TXT"), "l");
}

TEST_F(DosTest, ReplaceFileTakesTheTargetsPlaceInOneStep) {
  c_.WriteFile("Config.sys", "old");
  WriteDosFile("~0000.TMP", "new");
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "CONFIG.SYS"), Error::kNone);
  EXPECT_EQ(c_.ReadFile("Config.sys"), "new") << "the target keeps the host's spelling of its name";
  // One name in the listing shows that the temporary name is gone and that no second spelling of
  // the target was made.
  EXPECT_EQ(FindNames("*.*", 0), "CONFIG.SYS");

  WriteDosFile("~0000.TMP", "first");
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "NEW.INI"), Error::kNone) << "a missing target is made";
  EXPECT_EQ(ReadDosFile("NEW.INI"), "first");

  // The replace before this one used up the source, so it is now the missing file.
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "NEW.INI"), Error::kFileNotFound);
  EXPECT_EQ(ReadDosFile("NEW.INI"), "first") << "a failed replace leaves the target as it was";

  // The source is made again so that the following refusals are due to the target alone. It must
  // survive all four of them, which the last check confirms.
  WriteDosFile("~0000.TMP", "x");
  ASSERT_EQ(dos_.SetAttributes("NEW.INI", attr::kReadOnly), Error::kNone);
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "NEW.INI"), Error::kAccessDenied);
  EXPECT_EQ(ReadDosFile("NEW.INI"), "first");
  ASSERT_EQ(dos_.MakeDirectory("SUB"), Error::kNone);
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "SUB"), Error::kAccessDenied);
  // The folder is on the same drive, yet the error is kNotSameDevice. Rename, by contrast, can
  // move a file into another folder.
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "SUB\\X.TXT"), Error::kNotSameDevice) << "one folder only";
  test_support::TempDir d;
  dos_.Mount(DriveConfig{'D', {DiskConfig{d.path(), ""}}, false});
  EXPECT_EQ(dos_.ReplaceFile("~0000.TMP", "D:\\X.TXT"), Error::kNotSameDevice);
  EXPECT_EQ(ReadDosFile("~0000.TMP"), "x");
}

TEST_F(DosTest, DeleteFilesOnly) {
  WriteDosFile("GONE.TXT", "x");
  c_.MakeDir("DIR");
  EXPECT_EQ(dos_.Delete("gone.txt"), Error::kNone);
  EXPECT_EQ(dos_.Open("GONE.TXT", OpenMode::kRead).error, Error::kFileNotFound);
  EXPECT_EQ(dos_.Delete("GONE.TXT"), Error::kFileNotFound);
  EXPECT_EQ(dos_.Delete("DIR"), Error::kAccessDenied);
  // A wildcard in the last name gets the error of a missing file.
  EXPECT_EQ(dos_.Delete("*.TXT"), Error::kFileNotFound);
}

TEST_F(DosTest, HostPathOfExistingAndNewNames) {
  c_.WriteFile("Dir/File.txt", "x");
  EXPECT_EQ(dos_.HostPath("C:\\DIR\\FILE.TXT"), c_.Join("Dir/File.txt"));
  // Parts that exist take the host's spelling, and the rest is appended in DOS upper case without
  // being created.
  EXPECT_EQ(dos_.HostPath("C:\\DIR\\NEW\\X.TXT"), c_.Join("Dir/NEW/X.TXT"));
  // Steps above the root are dropped, so the result cannot leave the mounted folder.
  EXPECT_EQ(dos_.HostPath("C:\\..\\..\\ETC"), c_.Join("ETC"));
  EXPECT_EQ(dos_.HostPath("Q:\\X"), std::nullopt);
}

}  // namespace
}  // namespace platform::dos
