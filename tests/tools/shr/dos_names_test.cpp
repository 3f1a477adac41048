#include "tools/shr/dos_names.h"

#include <gtest/gtest.h>

#include "tools/common/volume_names.h"

namespace {

TEST(DosNamesTest, MemberNamesForHostPaths) {
  static const struct {
    const char* path;
    const char* expected;  // nullptr: refused
  } kCases[] = {
      {"readme.txt", "README.TXT"},
      {"sub/deep/File.Dat", "SUB\\DEEP\\FILE.DAT"},
      {"./sub/./a", "SUB\\A"},
      {"NOEXT", "NOEXT"},
      {"../outside.txt", nullptr},
      {"sub/../a.txt", nullptr},
      {"/etc/passwd", nullptr},
      {"long-filename.txt", nullptr},
      {"sub/a.text", nullptr},
      {"sub/.hidden", nullptr},
      {".", nullptr},
      {"a b.txt", nullptr},
  };
  for (const auto& c : kCases) {
    std::string why;
    const auto name = shr::MemberNameFor(c.path, why);
    if (c.expected == nullptr) {
      EXPECT_FALSE(name) << c.path;
      EXPECT_FALSE(why.empty()) << c.path;
    } else {
      ASSERT_TRUE(name) << c.path << ": " << why;
      EXPECT_EQ(*name, c.expected) << c.path;
    }
  }
}

TEST(DosNamesTest, AMemberNameMustFitItsField) {
  std::string path;
  while (path.size() < 120) path += "ABCDEFGH/";
  path += "LAST.TXT";
  std::string why;
  EXPECT_FALSE(shr::MemberNameFor(path, why));
  EXPECT_NE(why.find("127"), std::string::npos) << why;
}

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
  };
  for (const auto& c : kCases) {
    const auto path = shr::ExtractionPathFor(c.member);
    if (c.expected == nullptr) {
      EXPECT_FALSE(path) << c.member;
    } else {
      ASSERT_TRUE(path) << c.member;
      EXPECT_EQ(path->generic_string(), c.expected) << c.member;
    }
  }
}

TEST(DosNamesTest, ContinuationVolumesAreNamedAfterTheFirst) {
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
