#pragma once

// DOS's own vocabulary: error codes, attributes, packed dates and times, open modes.

#include <cstdint>
#include <string>

namespace platform::dos {

// DOS error codes as interrupt 21h returns them in AX with carry set.
enum class Error : std::uint16_t {
  kNone = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidAccessCode = 12,
  kInvalidDrive = 15,
  kRemoveCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kDriveNotReady = 21,
  kDataError = 23,
  kGeneralFailure = 31,
  kFileExists = 80,
  kFailOnInt24 = 83,
};

// The result of a DOS call: a value, or the error code DOS returned with carry set.
template <typename T>
struct Result {
  T value{};
  Error error = Error::kNone;

  bool ok() const { return error == Error::kNone; }
  explicit operator bool() const { return ok(); }
  static Result Fail(Error e) { return Result{T{}, e}; }
};

// File attribute bits.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
// What a program may give a file (function 43h): the others tell what the entry is.
inline constexpr std::uint8_t kSettable = kReadOnly | kHidden | kSystem | kArchive;
}  // namespace attr

enum class OpenMode : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

using Handle = std::int16_t;
inline constexpr Handle kStdIn = 0;
inline constexpr Handle kStdOut = 1;
inline constexpr Handle kStdErr = 2;

// Packed words: date = (year - 1980) << 9 | month << 5 | day; time = hour << 11 | minute << 5 | second / 2.
struct PackedDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  friend bool operator==(const PackedDateTime&, const PackedDateTime&) = default;
};

struct Date {
  std::uint16_t year = 1980;  // 1980-2099
  std::uint8_t month = 1;     // 1-12
  std::uint8_t day = 1;       // 1-31
  std::uint8_t weekday = 2;   // 0 = Sunday; ignored by SetDate
};

struct Time {
  std::uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct Version {
  std::uint8_t major = 6;
  std::uint8_t minor = 22;
};

// Function 36h: sectors per cluster, free clusters, bytes per sector, total clusters.
struct FreeSpace {
  std::uint16_t sectors_per_cluster = 0;
  std::uint16_t free_clusters = 0;
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t total_clusters = 0;
  std::uint32_t free_bytes() const {
    return static_cast<std::uint32_t>(sectors_per_cluster) * free_clusters * bytes_per_sector;
  }
};

// Function 38h, as far as programs read it.
struct CountryInfo {
  std::uint16_t date_format = 0;  // 0 = month-day-year, 1 = day-month-year, 2 = year-month-day
  char date_separator = '-';
  char time_separator = ':';
  std::string currency = "$";
  char thousands_separator = ',';
  char decimal_separator = '.';
};

}  // namespace platform::dos
