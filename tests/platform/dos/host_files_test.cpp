/*
 * Checks the helpers that translate between DOS and the host: short-name rules and upper case,
 * packed date and time against time_t, and DOS attributes kept in the file mode and an extended
 * attribute. Conversions are mostly tested as round trips, with the host's mktime, stat and
 * getxattr as the independent witness. The summer-time test swaps the process's time zone through
 * a guard object that puts the old one back.
 */
#include "platform/dos/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::dos::host {
namespace {

TEST(ShortNameTest, ValidityTable) {
  // The limits are eight characters and three, at most one dot, and no empty part on either side
  // of it. Spaces, wildcards, a plus sign, a backslash and control characters are refused, while
  // bytes above 0x7F pass. The escape in "\x84X.TXT" ends before X, which is no hex digit.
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
    // The time's low five bits count two-second units, so 29 stands for 58 seconds and an odd
    // second has no packed form. Seven bits of year reach from 1980 to 2107.
    EXPECT_EQ(ToPacked(FromPacked(stamp)), stamp) << "date " << stamp.date << " time " << stamp.time;
  }
}

// The host's zone for the test's length: one with summer time, as a rule that needs no zone files.
class SummerTimeZone {
 public:
  SummerTimeZone() {
    // Copied into a string, since the setenv below may invalidate the pointer getenv gave.
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the changed TZ; the destructor needs the same call after
    // restoring it.
    tzset();
  }
  ~SummerTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  SummerTimeZone(const SummerTimeZone&) = delete;
  SummerTimeZone& operator=(const SummerTimeZone&) = delete;

 private:
  // Empty when TZ was not set at all, which the destructor restores with unsetenv; a TZ set to an
  // empty string is a different state.
  std::optional<std::string> saved_;
};

constexpr PackedDateTime Stamp(int year, int month, int day, int hour, int minute) {
  // The seconds stay zero. Stamp(2021, 3, 28, 2, 30) gives the date 41 << 9 | 3 << 5 | 28 = 21116
  // and the time 2 << 11 | 30 << 5 = 5056.
  return {static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day),
          static_cast<std::uint16_t>(hour << 11 | minute << 5)};
}

// The host's own reading of a local time, with summer time in force or not (-1: as it is then).
std::time_t HostReading(PackedDateTime stamp, int summer_time) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from zero, unlike the packed fields. Seconds are not
  // carried over, because Stamp makes none.
  local.tm_year = 80 + (stamp.date >> 9);
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_isdst = summer_time;
  return std::mktime(&local);
}

TEST(PackedTimeTest, LocalTimeFollowsTheZonesSummerTime) {
  // Must be alive before the first conversion, as both FromPacked and mktime depend on the zone.
  const SummerTimeZone zone;
  // Summer time starts 2021-03-28 at 02:00 (to 03:00) and ends 2021-10-31 at 03:00 (to 02:00).
  static const struct {
    PackedDateTime stamp;
    int summer_time;  // how the moment reads: the earlier one of the hour that comes twice,
                      // the clock before the change for the hour skipped
    bool exists;
  } kCases[] = {
      {Stamp(2021, 1, 15, 12, 0), -1, true},  {Stamp(2021, 7, 15, 12, 0), -1, true},
      {Stamp(2021, 3, 28, 1, 58), -1, true},  {Stamp(2021, 3, 28, 3, 0), -1, true},
      {Stamp(2021, 3, 28, 12, 0), -1, true},  {Stamp(2021, 3, 27, 12, 0), -1, true},
      {Stamp(2021, 10, 31, 1, 58), -1, true}, {Stamp(2021, 10, 31, 2, 30), 1, true},
      {Stamp(2021, 10, 31, 3, 0), -1, true},  {Stamp(2021, 10, 31, 12, 0), -1, true},
      {Stamp(1980, 1, 1, 0, 0), -1, true},    {Stamp(2021, 3, 28, 2, 30), 0, false},
  };
  for (const auto& c : kCases) {
    const std::time_t host = FromPacked(c.stamp);
    EXPECT_EQ(host, HostReading(c.stamp, c.summer_time))
        << "date " << c.stamp.date << " time " << c.stamp.time;
    // The skipped 02:30, read by the clock before the change, is 01:30 UTC and shows as 03:30
    // summer time, so it cannot come back as the same stamp.
    if (c.exists) {
      EXPECT_EQ(ToPacked(host), c.stamp) << "date " << c.stamp.date << " time " << c.stamp.time;
    }
  }
}

TEST(PackedTimeTest, YearsBefore1980Clamp) {
  // 0x21 is 1 << 5 | 1, the first of January in year zero of the format, 1980.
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
  // Read-only takes the write permission from owner, group and others; clearing the attribute must
  // give at least the owner's back.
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
  // A failed getxattr returns -1 and compares as an empty string. Comparing by the returned size
  // also catches a terminating zero stored with the value; 0x22 is archive 0x20 plus hidden 0x02.
  EXPECT_EQ(std::string(value, size > 0 ? size : 0), "0x22");
}

TEST(HostAttributesTest, ReadsValuesWithABinaryTailAndDefaults) {
  test_support::TempDir dir;
  const std::string file = dir.WriteFile("F.TXT", "x");
  const std::string folder = dir.MakeDir("D");
  EXPECT_EQ(ReadAttributes(file), attr::kArchive);  // never recorded: not backed up yet
  EXPECT_EQ(ReadAttributes(folder), attr::kDirectory);
  static const char kTail[] = "0x6\0\x01\x02\x03";
  // Seven bytes are stored: the text 0x6, a zero and three binary bytes, without the literal's own
  // terminator. Reading has to stop at the zero, and the recorded value replaces the archive
  // default.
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
