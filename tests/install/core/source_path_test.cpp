// SourcePath and DestPath: where a script-relative name and a destination name lead.

#include <gtest/gtest.h>

#include <string>

#include "install/installer.h"
#include "install/payload.h"
#include "platform/machine/machine.h"

namespace {

// Both members are rebuilt for each test, so directories set by one test cannot reach the next.
// The tests fill the settings by hand and don't run the start-up.
class SourcePathTest : public ::testing::Test {
 protected:
  SourcePathTest()
      : machine_(platform::MachineConfig{}, platform::time::TimeMode::kVirtual), installer_(machine_) {}
  platform::Machine machine_;
  // Declared after machine_ because members are initialised in declaration order and this one is
  // constructed from the machine.
  install::Installer installer_;
};

TEST_F(SourcePathTest, ScriptRelativeNames) {
  struct Case {
    const char* source_directory;
    const char* name;
    const char* expected;
  };
  // A plain name is joined to the source directory, a name starting with a backslash takes only
  // the source drive, and a name with its own drive stays as it is, even B:X.SHR without a
  // backslash.
  static const Case kCases[] = {
      {"A:\\DIST", "SETUP.CFG", "A:\\DIST\\SETUP.CFG"},
      {"A:", "SETUP.CFG", "A:\\SETUP.CFG"},
      {"A:\\DIST", "\\OTHER\\X.SHR", "A:\\OTHER\\X.SHR"},
      {"A:\\DIST", "C:\\TEMP\\X.SHR", "C:\\TEMP\\X.SHR"},
      {"A:\\DIST", "B:X.SHR", "B:X.SHR"},
      {"A:\\DIST", "SUB\\X.SHR", "A:\\DIST\\SUB\\X.SHR"},
      {"", "SETUP.CFG", "\\SETUP.CFG"},
      {"", "\\X.SHR", "\\X.SHR"},
  };
  for (const Case& c : kCases) {
    installer_.startup.source_directory = c.source_directory;
    // Kept in step with the directory, because a rooted name uses the drive alone: A:\DIST gives
    // 'A', and \OTHER\X.SHR becomes A:\OTHER\X.SHR.
    installer_.startup.source_drive = c.source_directory[0];
    EXPECT_EQ(install::SourcePath(installer_, c.name), c.expected) << c.source_directory << " + " << c.name;
  }
}

TEST_F(SourcePathTest, ResultsAreCutTo99Characters) {
  installer_.startup.source_directory = "A:\\" + std::string(80, 'D');
  installer_.startup.source_drive = 'A';
  const std::string path = install::SourcePath(installer_, "SETUP.CFG");
  // 3 + 80 + 10 = 93 characters, which is under the limit, so the path is expected whole and
  // substr leaves it unchanged.
  EXPECT_EQ(path, ("A:\\" + std::string(80, 'D') + "\\SETUP.CFG").substr(0, 99));
  installer_.settings.default_dir.directory = "C:\\" + std::string(100, 'E');
  // 3 + 100 characters of directory, a backslash and the name make 105, so this result loses its
  // last six.
  EXPECT_EQ(install::DestPath(installer_, "X").size(), 99u);
}

TEST_F(SourcePathTest, DestinationNames) {
  installer_.settings.default_dir.directory = "C:\\APP";
  EXPECT_EQ(install::DestPath(installer_, "README.TXT"), "C:\\APP\\README.TXT");
  EXPECT_EQ(install::DestPath(installer_, "SUB\\A.EXE"), "C:\\APP\\SUB\\A.EXE");
}

}  // namespace
