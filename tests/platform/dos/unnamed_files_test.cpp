// Files written without a name and named once whole: nothing shows them before, a run that drops
// them leaves nothing, and a name is never taken from anything already there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// 4 March 1995, 12:34:56 in the DOS packing: years count from 1980, and seconds are stored halved,
// so 28 means 56. An even second is needed, since an odd one could not be represented.
constexpr PackedDateTime kStamp{(15 << 9) | (3 << 5) | 4, (12 << 11) | (34 << 5) | 28};

// Lists the folder as the host sees it, so a leftover that a DOS search would hide still shows.
// The order is whatever the host gives.
std::vector<std::string> HostNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  return names;
}

class UnnamedFileTest : public DosTest {
 protected:
  // A file without a name in path's folder, holding bytes.
  Handle Unnamed(std::string_view path, std::string_view bytes) {
    // The path serves to pick the folder; its last part is not claimed and may even be in use
    // already, as TAKEN.TXT is below. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    const Result<Handle> handle = dos_.CreateUnnamed(path);
    EXPECT_TRUE(handle) << path << ": " << int(handle.error);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(dos_.Write(handle.value, std::span(data, bytes.size())).value, bytes.size());
    return handle.value;
  }
};

TEST_F(UnnamedFileTest, ShowsOnlyOnceNamedWithItsBytesStampAndExactAttributes) {
  ASSERT_EQ(dos_.MakeDirectory("SUB"), Error::kNone);
  const Handle file = Unnamed("SUB\\NEW.TXT", "whole");
  ASSERT_EQ(dos_.SetFileDateTime(file, kStamp), Error::kNone);
  // The bytes are written by now, yet neither the host's listing nor a DOS search that includes
  // hidden files shows anything.
  EXPECT_TRUE(HostNames(c_.Join("SUB")).empty());
  EXPECT_EQ(FindNames("SUB\\*.*", attr::kHidden), "<error 18>");

  // Naming and closing are one step. The stamp set on the open handle must survive it, and the
  // attributes must end up exactly as passed.
  ASSERT_EQ(dos_.CloseAs(file, "SUB\\NEW.TXT", attr::kHidden | attr::kReadOnly), Error::kNone);
  EXPECT_EQ(c_.ReadFile("SUB/NEW.TXT"), "whole");
  EXPECT_EQ(host::ReadStamp(c_.Join("SUB/NEW.TXT")), kStamp);
  EXPECT_EQ(dos_.GetAttributes("SUB\\NEW.TXT").value, attr::kHidden | attr::kReadOnly) << "no archive added";
  EXPECT_EQ(dos_.Close(file), Error::kInvalidHandle) << "closed by the naming";

  // No attributes but archive: nothing is recorded, as for any new file.
  ASSERT_EQ(dos_.CloseAs(Unnamed("PLAIN.TXT", "p"), "PLAIN.TXT", attr::kArchive), Error::kNone);
  EXPECT_EQ(dos_.GetAttributes("PLAIN.TXT").value, attr::kArchive);
  // A negative result means the host file has no such extended attribute.
  EXPECT_LT(getxattr(c_.Join("PLAIN.TXT").c_str(), "user.DOSATTRIB", nullptr, 0), 0);
  EXPECT_EQ(FindNames("*.*", attr::kHidden | attr::kDirectory), "PLAIN.TXT SUB");
}

TEST_F(UnnamedFileTest, ATakenNameIsRefusedAndTheFileStaysOpenForAnother) {
  c_.WriteFile("Taken.txt", "old");
  ASSERT_EQ(mkfifo(c_.Join("PIPE").c_str(), 0666), 0);
  const Handle file = Unnamed("TAKEN.TXT", "new");
  // Each refusal up to OTHER.TXT is tried on the same handle, so each one must leave the file open
  // with its bytes intact.
  EXPECT_EQ(dos_.CloseAs(file, "TAKEN.TXT", 0), Error::kAccessDenied) << "a name DOS sees, in another case";
  EXPECT_EQ(dos_.CloseAs(file, "PIPE", 0), Error::kAccessDenied) << "a host entry DOS does not see";
  EXPECT_EQ(dos_.CloseAs(file, "SUB\\X.TXT", 0), Error::kPathNotFound);
  EXPECT_EQ(dos_.CloseAs(file, "X.TXT", attr::kDirectory), Error::kAccessDenied);
  test_support::TempDir d;
  // The unnamed file lives in a folder of C, and naming it on D would need a copy, so it is
  // refused like a rename across drives.
  dos_.Mount(DriveConfig{'D', {DiskConfig{d.path(), ""}}, false});
  EXPECT_EQ(dos_.CloseAs(file, "D:\\X.TXT", 0), Error::kNotSameDevice);
  EXPECT_EQ(c_.ReadFile("Taken.txt"), "old");
  struct stat pipe {};
  ASSERT_EQ(lstat(c_.Join("PIPE").c_str(), &pipe), 0);
  EXPECT_TRUE(S_ISFIFO(pipe.st_mode));

  // After five refusals the same handle still takes a free name. Attributes of 0 are kept as 0,
  // without the archive bit a new file usually has.
  ASSERT_EQ(dos_.CloseAs(file, "OTHER.TXT", 0), Error::kNone);
  EXPECT_EQ(ReadDosFile("OTHER.TXT"), "new");
  EXPECT_EQ(dos_.GetAttributes("OTHER.TXT").value, 0);

  // A name the host gave another file while this one was written, in another case.
  const Handle late = Unnamed("LATE.TXT", "ours");
  // The name was free when the file was created, so a check made only at that time would miss
  // this. The test for a taken name has to happen at the naming, and without regard to case.
  c_.WriteFile("late.txt", "theirs");
  EXPECT_EQ(dos_.CloseAs(late, "LATE.TXT", 0), Error::kAccessDenied);
  EXPECT_EQ(c_.ReadFile("late.txt"), "theirs");
  EXPECT_EQ(dos_.Close(late), Error::kNone);

  // Only a file of CreateUnnamed is named.
  const Result<Handle> named = dos_.Create("NAMED.TXT");
  ASSERT_TRUE(named);
  // An ordinary file already has its name. The refusal leaves its handle open, as the Close that
  // follows shows.
  EXPECT_EQ(dos_.CloseAs(named.value, "ELSE.TXT", 0), Error::kInvalidHandle);
  EXPECT_EQ(dos_.Close(named.value), Error::kNone);
}

TEST_F(UnnamedFileTest, ClosedWithoutANameItLeavesNothing) {
  const Handle file = Unnamed("GONE.TXT", "bytes never named");
  EXPECT_EQ(dos_.Close(file), Error::kNone);
  // The host's view is asked, so even a temporary file under some other name would be noticed.
  EXPECT_TRUE(HostNames(c_.path()).empty());
  EXPECT_EQ(dos_.CreateUnnamed("NODIR\\X.TXT").error, Error::kPathNotFound);

  test_support::TempDir protected_folder;
  dos_.Mount(DriveConfig{'D', {DiskConfig{protected_folder.path(), ""}}, true});
  // A missing folder and a write-protected drive are reported at creation, before any bytes could
  // be written.
  EXPECT_EQ(dos_.CreateUnnamed("D:\\X.TXT").error, Error::kWriteProtected);
}

}  // namespace
}  // namespace platform::dos
