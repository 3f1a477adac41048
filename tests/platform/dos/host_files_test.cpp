#include "platform/dos/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace platform::dos::host {
namespace {

TEST(ShortNameTest, ValidityTable) {
  static const struct {
    const char* name;
    bool valid;
  } kCases[] = {
      {"README.TXT", true},  {"readme.txt", true}, {"A", true},      {"ABCDEFGH.ABC", true},
      {"ABCDEFGHI", false},  {"A.ABCD", false},    {"A.", false},    {".A", false},
      {"", false},           {"A B.TXT", false},   {"A.B.C", false}, {"A+B", false},
      {"~1$!#%&.(){", true}, {"A*.TXT", false},    {"A?", false},    {"\x84X.TXT", true},
      {".", false},          {"..", false},        {"A\\B", false},  {"A\tB", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsValidShortName(c.name), c.valid) << "name: " << c.name;
}

TEST(ShortNameTest, UpperCaseCoversCodePageLetters) {
  EXPECT_EQ(ToUpperDos("readme.Txt"), "README.TXT");
  EXPECT_EQ(ToUpperDos("\x84\x94\x81"), "\x8E\x99\x9A");
  EXPECT_EQ(ToUpperDos("~1_{}"), "~1_{}");
}

TEST(PackedTimeTest, RoundTripKeepsTwoSecondResolution) {
  static const PackedDateTime kCases[] = {
      {(14 << 9) | (6 << 5) | 15, (10 << 11) | (30 << 5) | 29},  // 1994-06-15 10:30:58
      {(0 << 9) | (1 << 5) | 1, 0},                              // 1980-01-01 00:00:00
      {(20 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29},  // leap day 2000
      {(127 << 9) | (12 << 5) | 31, (12 << 11)},                 // 2107-12-31 12:00
  };
  for (const auto& stamp : kCases) {
    EXPECT_EQ(ToPacked(FromPacked(stamp)), stamp) << "date " << stamp.date << " time " << stamp.time;
  }
}

TEST(PackedTimeTest, YearsBefore1980Clamp) {
  EXPECT_EQ(ToPacked(0), (PackedDateTime{0x21, 0}));  // 1970 on any time zone of the host
}

TEST(HostAttributesTest, RoundTripThroughModeAndExtendedAttribute) {
  test_support::TempDir dir;
  const std::string file = dir.WriteFile("F.TXT", "x");
  static const std::uint8_t kCases[] = {0,
                                        attr::kHidden,
                                        attr::kSystem | attr::kArchive,
                                        attr::kReadOnly | attr::kHidden,
                                        attr::kReadOnly,
                                        attr::kArchive};
  for (const std::uint8_t attributes : kCases) {
    ASSERT_TRUE(WriteAttributes(file, attributes)) << int(attributes);
    EXPECT_EQ(ReadAttributes(file), attributes) << int(attributes);
  }
  struct stat info {};
  ASSERT_TRUE(WriteAttributes(file, attr::kReadOnly));
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  ASSERT_TRUE(WriteAttributes(file, 0));
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

TEST(HostAttributesTest, ExtendedAttributeIsAsciiHexWithoutZero) {
  test_support::TempDir dir;
  const std::string file = dir.WriteFile("F.TXT", "x");
  ASSERT_TRUE(WriteAttributes(file, attr::kHidden | attr::kArchive));
  char value[16] = {};
  const ssize_t size = getxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value);
  EXPECT_EQ(std::string(value, size > 0 ? size : 0), "0x22");
}

TEST(HostAttributesTest, ReadsValuesWithABinaryTailAndDefaults) {
  test_support::TempDir dir;
  const std::string file = dir.WriteFile("F.TXT", "x");
  const std::string folder = dir.MakeDir("D");
  EXPECT_EQ(ReadAttributes(file), attr::kArchive);  // never recorded: not backed up yet
  EXPECT_EQ(ReadAttributes(folder), attr::kDirectory);
  static const char kTail[] = "0x6\0\x01\x02\x03";
  ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", kTail, sizeof kTail - 1, 0), 0);
  EXPECT_EQ(ReadAttributes(file), attr::kHidden | attr::kSystem);
  EXPECT_EQ(ReadAttributes(dir.Join("MISSING")), std::nullopt);
}

TEST(HostStampTest, WriteThenReadOnTheHost) {
  test_support::TempDir dir;
  const std::string file = dir.WriteFile("F.TXT", "x");
  const PackedDateTime stamp{(15 << 9) | (3 << 5) | 7, (8 << 11) | (15 << 5) | 10};
  ASSERT_TRUE(WriteStamp(file, stamp));
  EXPECT_EQ(ReadStamp(file), stamp);
}

}  // namespace
}  // namespace platform::dos::host
