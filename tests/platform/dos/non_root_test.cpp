// Host permissions bite only ordinary users, and CI runs as root. When run as root, each test here
// runs the test binary again as the unprivileged user 65534 (through setpriv), filtered to itself.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>

#include "platform/dos/host_files.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/child_process.h"

namespace platform::dos {
namespace {

constexpr int kCannotRun = 127;

// True when the test ran as root and has been handed to the unprivileged copy.
bool HandedToOrdinaryUser() {
  if (geteuid() != 0) return false;
  char self[PATH_MAX] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    ADD_FAILURE() << "cannot find the test binary";
    return true;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const test_support::ChildResult run =
      test_support::RunTool({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", self, filter}, "",
                            std::chrono::seconds(20));
  if (run.status == kCannotRun) {
    ADD_FAILURE() << "setpriv is needed to run this test as an ordinary user";
  } else {
    EXPECT_EQ(run.status, 0) << "the unprivileged run failed:\n" << run.out << run.err;
  }
  return true;
}

using NonRootTest = testing::DosTest;

TEST_F(NonRootTest, ReadOnlyFilesAttributesChangeForTheirOwner) {
  if (HandedToOrdinaryUser()) return;
  WriteDosFile("RO.TXT", "x");
  ASSERT_EQ(dos_.SetAttributes("RO.TXT", attr::kReadOnly | attr::kHidden), Error::kNone);
  struct stat info {};
  ASSERT_EQ(stat(c_.Join("RO.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  // The extended attribute of a file without write permission can be changed only by making it
  // writable for the moment.
  EXPECT_EQ(dos_.SetAttributes("RO.TXT", attr::kReadOnly | attr::kSystem), Error::kNone);
  EXPECT_EQ(dos_.GetAttributes("RO.TXT").value, attr::kReadOnly | attr::kSystem);
  ASSERT_EQ(stat(c_.Join("RO.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  EXPECT_EQ(dos_.SetAttributes("RO.TXT", attr::kArchive), Error::kNone);
  EXPECT_EQ(dos_.GetAttributes("RO.TXT").value, attr::kArchive);
  EXPECT_EQ(dos_.Delete("RO.TXT"), Error::kNone);
}

TEST_F(NonRootTest, FolderWithoutWritePermissionIsWriteProtected) {
  if (HandedToOrdinaryUser()) return;
  c_.WriteFile("LOCKED/OLD.TXT", "old");
  ASSERT_EQ(chmod(c_.Join("LOCKED").c_str(), 0555), 0);
  std::vector<std::uint8_t> codes;
  interrupts_.Set(0x24, [&](cpu::Registers& regs) {
    codes.push_back(static_cast<std::uint8_t>(regs.di));
    EXPECT_EQ(regs.ah() & 1, 1);
    regs.set_al(critical::kFail);
  });
  EXPECT_EQ(dos_.Create("LOCKED\\NEW.TXT").error, Error::kWriteProtected);
  EXPECT_EQ(dos_.MakeDirectory("LOCKED\\SUB"), Error::kWriteProtected);
  EXPECT_EQ(ReadDosFile("LOCKED\\OLD.TXT"), "old");
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(NonRootTest, AFolderThatLosesItsSearchPermissionHidesWhatIsBelow) {
  if (HandedToOrdinaryUser()) return;
  c_.WriteFile("a/b/f.txt", "1");
  ASSERT_EQ(ReadDosFile("A\\B\\F.TXT"), "1");
  ASSERT_EQ(chmod(c_.Join("a").c_str(), 0600), 0);
  EXPECT_EQ(ReadDosFile("A\\B\\F.TXT"), "<error 3>");
  ASSERT_EQ(chmod(c_.Join("a").c_str(), 0700), 0);
  EXPECT_EQ(ReadDosFile("A\\B\\F.TXT"), "1");
}

TEST_F(NonRootTest, FoldersDeeperOnTheWayThatLoseTheirSearchPermissionHideWhatIsBelow) {
  if (HandedToOrdinaryUser()) return;
  c_.WriteFile("a/b/c/f.txt", "1");
  ASSERT_EQ(ReadDosFile("A\\B\\C\\F.TXT"), "1");
  ASSERT_EQ(ReadDosFile("A\\B\\C\\F.TXT"), "1");  // the way down is known now
  static const struct {
    const char* folder;
    const char* read;
  } kCases[] = {
      {"a/b", "<error 3>"},    // the folder below it cannot be reached
      {"a/b/c", "<error 2>"},  // the folder is there, the file in it cannot be looked at
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(chmod(c_.Join(c.folder).c_str(), 0600), 0);
    EXPECT_EQ(ReadDosFile("A\\B\\C\\F.TXT"), c.read) << c.folder;
    ASSERT_EQ(chmod(c_.Join(c.folder).c_str(), 0700), 0);
    EXPECT_EQ(ReadDosFile("A\\B\\C\\F.TXT"), "1") << c.folder;
  }
}

}  // namespace
}  // namespace platform::dos
