/*
 * Checks two helpers for asking for disks: the comparison of a found volume name with the label a
 * script expects, and the fitting of a prompt and its value into one line of limited width. Both
 * are plain functions of their strings, so no screen or drive is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "install/files/disk_prompt.h"

namespace install {
namespace {

// DOS can return an 11-character label in 8.3 form, with a dot after the eighth character:
// INSTALLDISK is found as INSTALLD.ISK, 12 characters against 11. Case is ignored throughout.
TEST(VolumeLabel, FoundNamesAgainstTheExpectedLabel) {
  static const struct {
    const char* found;
    const char* expected;
    bool matches;
  } kCases[] = {
      {"DISK2", "DISK2", true},
      {"DISK2", "disk2", true},
      {"disk2", "DISK2", true},
      {"INSTALLD.ISK", "INSTALLDISK", true},  // longer than the label: its dot goes
      {"INSTALLD.ISK", "installdisk", true},
      {"INSTALLD.ISK", "INSTALLD.ISK", true},  // as long as the label: compared as it is
      {"DISK1", "DISK2", false},
      {"DISK", "DISK2", false},
      {"DISK2.A", "DISK2", false},  // the dot removed leaves DISK2A
      {"", "DISK2", false},
      {"A.B.C", "ABC", false},  // only the last dot goes
      {"A.BC", "ABC", true},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(VolumeLabelMatches(row.found, row.expected), row.matches)
        << "found \"" << row.found << "\", expected \"" << row.expected << "\"";
  }
}

TEST(DiskPromptLines, ShortLinesStayWhole) {
  EXPECT_EQ(DiskPromptLine("Please insert", "Disk 2"), "Please insert Disk 2");
  // The 14 characters taken off are the 13 of the prompt and the blank after it, so the line fills
  // the width exactly and must not be shortened.
  const std::string exact(kPromptLineChars - 14, 'x');
  EXPECT_EQ(DiskPromptLine("Please insert", exact).size(), kPromptLineChars);
  EXPECT_EQ(DiskPromptLine("Please insert", exact), "Please insert " + exact);
}

TEST(DiskPromptLines, LongLinesKeepThePromptAndTheEndOfTheValue) {
  // The prompt has 35 characters and the name 73, so with the blank the line would need 109.
  const std::string name = std::string(60, 'd') + "\\LASTPART.DAT";
  const std::string line = DiskPromptLine("File not found on the install disk:", name);
  EXPECT_EQ(line.size(), kPromptLineChars);
  EXPECT_EQ(line.rfind("File not found on the install disk: ...", 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 13), "\\LASTPART.DAT") << line;
}

TEST(DiskPromptLines, APromptTooLongByItselfIsCut) {
  const std::string prompt(100, 'p');
  EXPECT_EQ(DiskPromptLine(prompt, "disk"), std::string(kPromptLineChars, 'p'));
}

}  // namespace
}  // namespace install
