/*
 * Table tests for two naming rules: how a member name becomes a relative host path, and how later
 * volumes are named after the first. In both tables a null expectation means that the function
 * must return nothing.
 */
#include "tools/shr/dos_names.h"

#include <gtest/gtest.h>

#include "tools/common/volume_names.h"

namespace {

TEST(DosNamesTest, ExtractionPathsStayBelowTheFolder) {
  static const struct {
    const char* member;
    const char* expected;  // nullptr: refused
  } kCases[] = {
      {"README.TXT", "README.TXT"},
      {"SUB\\DEEP\\FILE.DAT", "SUB/DEEP/FILE.DAT"},
      {"SUB/FILE.DAT", "SUB/FILE.DAT"},
      {"SUB\\\\FILE.DAT", nullptr},
      {"SUB\\.\\FILE.DAT", nullptr},
      {"...\\FILE.DAT", nullptr},
      {"", nullptr},
      {"\\FILE.DAT", nullptr},
      {"/etc/passwd", nullptr},
      {"C:FILE.DAT", nullptr},
      {"C:\\FILE.DAT", nullptr},
      {"SUB\\A:B", nullptr},
      {"..", nullptr},
      {"..\\EVIL.TXT", nullptr},
      {"SUB\\..\\..\\EVIL.TXT", nullptr},
      {"SUB/../EVIL.TXT", nullptr},
      {"SUB\\", nullptr},
      {".\\.", nullptr},
      {"\x1B]0;X\x07.TXT", nullptr},
      {"SUB\\A\nB.TXT", nullptr},
      {"CAF\x90\\\x82T\x82.TXT", "CAF\u00C9/\u00E9T\u00E9.TXT"},
  };
  for (const auto& c : kCases) {
    const auto path = shr::ExtractionPathFor(c.member);
    if (c.expected == nullptr) {
      EXPECT_FALSE(path) << c.member;
    } else {
      ASSERT_TRUE(path) << c.member;
      // generic_string() writes forward slashes, so both separators compare alike. Bytes above 7Fh
      // are converted, not copied: 90h becomes É and 82h becomes é.
      EXPECT_EQ(path->generic_string(), c.expected) << c.member;
    }
  }
}

TEST(DosNamesTest, ContinuationVolumesAreNamedAfterTheFirst) {
  // The number takes two digits after the S: 2 gives S02 and 99 gives S99, while 1 and 100 give no
  // name. The nine characters before the dot in "long-name.shr" are too many.
  static const struct {
    const char* first;
    unsigned number;
    const char* expected;  // nullptr: none
  } kCases[] = {
      {"DATA.SHR", 2, "DATA.S02"}, {"data.shr", 10, "DATA.S10"}, {"GAME", 99, "GAME.S99"},
      {"DATA.SHR", 1, nullptr},    {"DATA.SHR", 100, nullptr},   {"long-name.shr", 2, nullptr},
  };
  for (const auto& c : kCases) {
    const auto name = tools::ContinuationVolumeName(c.first, c.number);
    if (c.expected == nullptr) {
      EXPECT_FALSE(name) << c.first << " " << c.number;
    } else {
      EXPECT_EQ(name.value_or("(none)"), c.expected) << c.first << " " << c.number;
    }
  }
}

}  // namespace
