// The FILE and INSERTDISK directives: options, defaults and errors.

#include "install/script/file_entry.h"

#include <gtest/gtest.h>

#include "tests/install/script/script_fixture.h"

namespace install_test {
namespace {

using install::EntryCompression;
using install::OverwriteMode;

// Items 1, 2, 5 and 40 exist (ordinals 0 to 3).
const std::string kGroups = "BEGINGROUP\n01 [X] One\n02 [ ] Two\n05 [ ] Five\n40 [ ] Forty\nENDGROUP\n";

class FileEntryTest : public ScriptTest {
 protected:
  // The reference points into the installer's entry list, so it holds only until another line adds
  // an entry. The checks are EXPECT, because gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  const install::FileEntry& ReadEntry(const std::string& line) {
    EXPECT_EQ(Read(kGroups + line + "\n"), 0) << line;
    EXPECT_EQ(installer().files.entries.size(), 1u) << line;
    return installer().files.entries.front();
  }
};

// A quoted name keeps its case and its blanks. -1 ends the list of groups, so -1 in the first
// place means that the file is tied to no item.
TEST_F(FileEntryTest, NameAndDefaults) {
  const install::FileEntry& entry = ReadEntry("FILE: \"APP\\My File.TXT\"");
  EXPECT_EQ(entry.kind, install::EntryKind::kFile);
  EXPECT_EQ(entry.name, "APP\\My File.TXT");
  EXPECT_EQ(entry.compression, EntryCompression::kNone);
  EXPECT_EQ(entry.overwrite, OverwriteMode::kAsk);
  EXPECT_EQ(entry.groups[0], -1);
  EXPECT_EQ(entry.attributes, 0);
  EXPECT_EQ(entry.label, nullptr);
  EXPECT_EQ(entry.source, nullptr);
  EXPECT_EQ(entry.pop_id, -1);
  EXPECT_FALSE(entry.no_display);
  EXPECT_FALSE(installer().files.compressed_present);
}

// Options may be written in either case and separated by commas or blanks. GROUP stores ordinals
// and not the numbers written: 40 is the fourth item, ordinal 3, then 1 gives 0 and 5 gives 2, in
// the order of the line.
TEST_F(FileEntryTest, Options) {
  const install::FileEntry& entry = ReadEntry(
      "file: *.TXT self-extract nodisplay overwrite = new, group=40 1 5, attribute=\"SAhr\", "
      "SOURCE=\"$SOURCEDIR$\\EXTRA\", POPID=12");
  EXPECT_EQ(entry.name, "*.TXT");
  EXPECT_EQ(entry.compression, EntryCompression::kSelfExtract);
  EXPECT_TRUE(entry.no_display);
  EXPECT_EQ(entry.overwrite, OverwriteMode::kNew);
  EXPECT_EQ(entry.groups[0], 3);
  EXPECT_EQ(entry.groups[1], 0);
  EXPECT_EQ(entry.groups[2], 2);
  EXPECT_EQ(entry.groups[3], -1);
  // The DOS attribute bits of the four letters, S 4, A 0x20, H 2 and R 1, add up to 0x27.
  EXPECT_EQ(entry.attributes, 0x27);
  ASSERT_NE(entry.source, nullptr);
  EXPECT_EQ(*entry.source, "$SOURCEDIR$\\EXTRA");
  EXPECT_EQ(entry.pop_id, 12);
  EXPECT_TRUE(installer().files.compressed_present);
}

TEST_F(FileEntryTest, OverwriteOptionAndSetting) {
  struct Case {
    std::string script;
    OverwriteMode mode;
  };
  static const Case kCases[] = {
      {"OVERWRITEFILE: YES\nFILE: A", OverwriteMode::kYes},
      {"FILE: A\nOVERWRITEFILE: YES", OverwriteMode::kAsk},  // the setting when the line is read
      {"FILE: A, OVERWRITE=no", OverwriteMode::kNo},
      {"OVERWRITEFILE: NO\nFILE: A OVERWRITE=Ask", OverwriteMode::kAsk},
  };
  for (const Case& c : kCases) {
    ScriptRun run;
    ASSERT_EQ(run.Read(c.script + "\n"), 0) << c.script;
    EXPECT_EQ(run.installer->files.entries.at(0).overwrite, c.mode) << c.script;
  }
}

// Twelve numbers are the limit, and they may repeat. Place 11 is the last and holds ordinal 3, for
// item 40.
TEST_F(FileEntryTest, TwelveGroupNumbers) {
  const install::FileEntry& entry = ReadEntry("FILE: A, GROUP=1 2 5 40 1 2 5 40 1 2 5 40");
  EXPECT_EQ(entry.groups[11], 3);
}

// Disks go into the same list as files, in script order. A bare INSERTDISK is valid: it gets a
// standard name and its label stays null.
TEST_F(FileEntryTest, InsertDisk) {
  ASSERT_EQ(Read("INSERTDISK: \"Disk \"\"two\"\"\", \"VOL2\", POPID = 3\nINSERTDISK\n"), 0);
  const std::vector<install::FileEntry>& entries = installer().files.entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, install::EntryKind::kDisk);
  EXPECT_EQ(entries[0].name, "Disk \"two\"");
  ASSERT_NE(entries[0].label, nullptr);
  EXPECT_EQ(*entries[0].label, "VOL2");
  EXPECT_EQ(entries[0].pop_id, 3);
  EXPECT_EQ(entries[1].name, "the next disk");
  EXPECT_EQ(entries[1].label, nullptr);
}

TEST(FileEntryErrors, MalformedOptionsNameTheirLine) {
  struct Case {
    std::string line;
  };
  // SOURCE takes only a quoted text, and GROUP only numbers of items that exist, here 1, 2, 5 and
  // 40.
  static const Case kCases[] = {
      {"FILE: A, COMPRESS"},
      {"FILE: A, OVERWRITE YES"},
      {"FILE: A, OVERWRITE=MAYBE"},
      {"FILE: A, GROUP 1"},
      {"FILE: A, GROUP=3"},  // no item has the number
      {"FILE: A, GROUP=100"},
      {"FILE: A, GROUP=1 2 5 40 1 2 5 40 1 2 5 40 1"},  // a 13th number
      {"FILE: A, ATTRIBUTE=\"RX\""},
      {"FILE: A, ATTRIBUTE=RH"},  // unquoted: RH is read as an option
      {"FILE: A, ATTRIBUTE \"R\""},
      {"FILE: A, SOURCE=\\DISK2"},
      {"FILE: A, SOURCE"},
      {"FILE: A, popid=x"},
      {"FILE: A, popid 3"},
      {"FILE: A, =3"},
      {"INSERTDISK: \"Disk 2\", \"VOL\", popid"},
      {"INSERTDISK: \"Disk 2\", \"VOL\", popid=two"},
  };
  for (const Case& c : kCases) {
    ScriptRun run;
    EXPECT_EQ(run.FailureOf(kGroups + c.line + "\n"), ScriptErrorText(7, c.line + "\n")) << c.line;
  }
}

}  // namespace
}  // namespace install_test
