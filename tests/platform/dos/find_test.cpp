/*
 * Searches a drive backed by a host folder and checks which entries a pattern and an attribute
 * mask bring up, what data a match carries and where a volume label shows. The fixture's
 * constructor fills the folder, and the tests compare a search's names as one string, or an error
 * such as <error 18>. Search state sits in the FindData value that FindFirst returns and FindNext
 * moves on, so the last test can run several searches side by side.
 */
#include <gtest/gtest.h>

#include "platform/dos/host_files.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

class FindTest : public DosTest {
 protected:
  FindTest() {
    c_.WriteFile("readme.txt", "12345");
    c_.WriteFile("SETUP.EXE", "");
    c_.WriteFile("NOEXT", "");
    c_.WriteFile("HIDDEN.SYS", "");
    c_.WriteFile("SYSTEM.SYS", "");
    c_.WriteFile("Sub/INNER.TXT", "");
    host::WriteAttributes(c_.Join("HIDDEN.SYS"), attr::kHidden);
    // Two bits are set here, so the mask has to hold both: with kHidden alone HIDDEN.SYS is listed
    // and this file is not.
    host::WriteAttributes(c_.Join("SYSTEM.SYS"), attr::kSystem | attr::kHidden);
  }
};

TEST_F(FindTest, AttributeMasksAndWildcards) {
  // Hidden, system and directory bits in the mask add entries to the plain files, whereas
  // kReadOnly and kArchive change nothing. 0x16 is directory 0x10, system 0x04 and hidden 0x02
  // together.
  static const struct {
    const char* pattern;
    std::uint8_t attributes;
    const char* names;
  } kCases[] = {
      {"*.*", 0, "NOEXT README.TXT SETUP.EXE"},
      {"*.*", attr::kHidden, "HIDDEN.SYS NOEXT README.TXT SETUP.EXE"},
      {"*.*", attr::kHidden | attr::kSystem, "HIDDEN.SYS NOEXT README.TXT SETUP.EXE SYSTEM.SYS"},
      {"*.*", attr::kDirectory, "NOEXT README.TXT SETUP.EXE SUB"},
      {"*.*", attr::kReadOnly | attr::kArchive, "NOEXT README.TXT SETUP.EXE"},
      {"*", 0, "NOEXT"},
      {"*.TXT", 0, "README.TXT"},
      {"s*.*", 0x16, "SETUP.EXE SUB SYSTEM.SYS"},
      {"?????.*", 0, "NOEXT SETUP.EXE"},
      {"readme.txt", 0, "README.TXT"},
      {"\\SUB\\*.*", 0, "INNER.TXT"},
      {"SUB\\*.*", attr::kDirectory, ". .. INNER.TXT"},
      {"C:\\SUB\\*.*", attr::kDirectory | attr::kVolumeLabel, ". .. INNER.TXT"},
      {"*.DOC", 0, "<error 18>"},
      {"NODIR\\*.*", 0, "<error 3>"},
      {"*.*", attr::kVolumeLabel, "<error 18>"},  // no label on this disk
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FindNames(c.pattern, c.attributes), c.names)
        << c.pattern << " with attributes " << int(c.attributes);
  }
}

TEST_F(FindTest, MatchCarriesSizeDateAndAttributes) {
  // Years since 1980, month and day, then the hour and two-second units: 1990-07-01 09:00:04.
  const PackedDateTime stamp{(10 << 9) | (7 << 5) | 1, (9 << 11) | 2};
  ASSERT_TRUE(host::WriteStamp(c_.Join("readme.txt"), stamp));
  const Result<FindData> found = dos_.FindFirst("README.TXT", 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.value.size, 5u);
  EXPECT_EQ(found.value.stamp, stamp);
  EXPECT_EQ(found.value.attributes, attr::kArchive);
  const Result<FindData> folder = dos_.FindFirst("SUB", attr::kDirectory);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder.value.attributes, attr::kDirectory);
  EXPECT_EQ(folder.value.size, 0u);
}

TEST_F(FindTest, VolumeLabelsAreKeptExactlyAndReportedIn83Form) {
  static const struct {
    const char* label;
    const char* found;
  } kCases[] = {{"INSTALLDISK", "INSTALLD.ISK"}, {"disk2", "disk2"}, {"MY DISK", "MY DISK"}};
  for (const auto& c : kCases) {
    dos_.Mount(DriveConfig{'A', {DiskConfig{c_.path(), c.label}}, false});
    EXPECT_EQ(dos_.DiskLabel('A'), c.label);
    EXPECT_EQ(FindNames("A:\\*.*", attr::kVolumeLabel), c.found) << c.label;
    const Result<FindData> found = dos_.FindFirst("A:\\*.*", attr::kVolumeLabel);
    EXPECT_EQ(found.value.attributes, attr::kVolumeLabel);
  }
  // With other bits the label comes first, then the files; below the root there is none.
  EXPECT_EQ(FindNames("A:\\*.TXT", attr::kVolumeLabel | attr::kArchive), "README.TXT");
  // Relies on the mount left by the last round of the loop, whose label is MY DISK; another last
  // case would change this line too.
  EXPECT_EQ(FindNames("A:\\*.*", attr::kVolumeLabel | attr::kArchive), "MY DISK NOEXT README.TXT SETUP.EXE");
  EXPECT_EQ(FindNames("A:\\SUB\\*.*", attr::kVolumeLabel), "<error 18>");
}

TEST_F(FindTest, LongHostNamesAppearUnderGeneratedShortNames) {
  c_.WriteFile("Sub/Release Notes.html", "notes");
  c_.WriteFile("Sub/Release Notes 2.html", "more");
  EXPECT_EQ(FindNames("SUB\\*.HTM", 0), "RELEAS~1.HTM RELEAS~2.HTM");
  // The two names first differ where one has a space (0x20) and the other a dot (0x2E), so the
  // file written second gets ~1.
  EXPECT_EQ(ReadDosFile("SUB\\RELEAS~1.HTM"), "more");  // "Release Notes 2" sorts first
  EXPECT_EQ(ReadDosFile("sub\\releas~2.htm"), "notes");
}

TEST_F(FindTest, SearchesRunIndependently) {
  Result<FindData> first = dos_.FindFirst("*.*", 0);
  Result<FindData> second = dos_.FindFirst("*.*", 0);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(dos_.FindNext(first.value), Error::kNone);
  EXPECT_EQ(first.value.name, "README.TXT");
  EXPECT_EQ(second.value.name, "NOEXT");
  // Taken while the search stands at README.TXT, so its next match is SETUP.EXE even after the
  // search it came from has run out.
  FindData copy = first.value;
  EXPECT_EQ(dos_.FindNext(first.value), Error::kNone);
  EXPECT_EQ(dos_.FindNext(first.value), Error::kNoMoreFiles);
  EXPECT_EQ(dos_.FindNext(copy), Error::kNone);  // a copy of the DTA goes on from where it was
  EXPECT_EQ(copy.name, "SETUP.EXE");
  FindData empty;
  EXPECT_EQ(dos_.FindNext(empty), Error::kNoMoreFiles);
}

}  // namespace
}  // namespace platform::dos
