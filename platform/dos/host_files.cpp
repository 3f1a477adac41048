#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string>

namespace platform::dos::host {

namespace {

constexpr const char* kAttributeName = "user.DOSATTRIB";
// The bits the extended attribute carries; read-only lives in the mode, directory in the file type.
constexpr std::uint8_t kStoredBits = attr::kHidden | attr::kSystem | attr::kArchive;
constexpr mode_t kAllWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// The value is "0x%x" text; Samba appends a binary tail after a zero byte, which is ignored.
std::optional<std::uint8_t> ParseAttributeValue(const char* bytes, std::size_t size) {
  std::size_t end = 0;
  while (end < size && bytes[end] != '\0') ++end;
  std::string_view text(bytes, end);
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  unsigned value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || ptr == text.data()) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> ReadStoredBits(const std::string& host_path) {
  char buffer[64];
  const ssize_t size = getxattr(host_path.c_str(), kAttributeName, buffer, sizeof buffer);
  if (size < 0) return std::nullopt;
  return ParseAttributeValue(buffer, static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::uint8_t> ReadAttributes(const std::string& host_path) {
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return std::nullopt;
  return ReadAttributes(host_path, info);
}

std::uint8_t UnrecordedAttributes(const struct stat& info) {
  return S_ISDIR(info.st_mode) ? 0 : attr::kArchive;
}

std::uint8_t ReadAttributes(const std::string& host_path, const struct stat& info) {
  const bool directory = S_ISDIR(info.st_mode);
  std::uint8_t attributes = ReadStoredBits(host_path).value_or(UnrecordedAttributes(info)) & kStoredBits;
  if (directory) attributes |= attr::kDirectory;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= attr::kReadOnly;
  return attributes;
}

namespace {

int ChangeMode(const AttributeTarget& file, mode_t mode) {
  return file.fd >= 0 ? fchmod(file.fd, mode) : chmod(file.path, mode);
}

int SetStoredBits(const AttributeTarget& file, const char* text, std::size_t length) {
  return file.fd >= 0 ? fsetxattr(file.fd, kAttributeName, text, length, 0)
                      : setxattr(file.path, kAttributeName, text, length, 0);
}

}  // namespace

AttributeWrite StoreAttributes(const AttributeTarget& file, mode_t file_mode, std::uint8_t attributes) {
  const mode_t mode = file_mode & 07777;
  const mode_t final_mode = (attributes & attr::kReadOnly) != 0 ? (mode & ~kAllWrite) : (mode | S_IWUSR);

  // User extended attributes follow the file's write permission, so a read-only file is made
  // writable for the change and gets its final mode afterwards.
  const mode_t writable_mode = mode | S_IWUSR;
  if (writable_mode != mode && ChangeMode(file, writable_mode) != 0) return AttributeWrite::kFailed;
  // "0x%x" of the stored bits, written at every file: no formatting call for it.
  const unsigned bits = attributes & kStoredBits;
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text = "0x";
  if (bits >= 0x10) text += kDigits[bits >> 4];
  text += kDigits[bits & 0xF];
  AttributeWrite result = AttributeWrite::kDone;
  if (SetStoredBits(file, text.data(), text.size()) != 0) {
    result =
        (errno == ENOTSUP || errno == EOPNOTSUPP) ? AttributeWrite::kUnsupported : AttributeWrite::kFailed;
  }
  // Most writes leave the mode as it was: the host is asked to change it only when it differs.
  if (final_mode != writable_mode && ChangeMode(file, final_mode) != 0) return AttributeWrite::kFailed;
  return result;
}

AttributeWrite StoreAttributes(const std::string& host_path, std::uint8_t attributes) {
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return AttributeWrite::kFailed;
  return StoreAttributes(host_path, info.st_mode, attributes);
}

bool WriteAttributes(const std::string& host_path, std::uint8_t attributes) {
  return StoreAttributes(host_path, attributes) == AttributeWrite::kDone;
}

PackedDateTime ToPacked(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) return PackedDateTime{0x21, 0};
  if (local.tm_year > 207) return PackedDateTime{0xFF9F, 0xBF7D};  // 2107-12-31 23:59:58
  PackedDateTime stamp;
  stamp.date =
      static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  stamp.time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return stamp;
}

namespace {

// Seconds east of UTC of the host's local time at that moment.
std::time_t UtcOffsetAt(std::time_t when) {
  std::tm local{};
  return localtime_r(&when, &local) == nullptr ? 0 : local.tm_gmtoff;
}

}  // namespace

std::time_t FromPacked(PackedDateTime stamp) {
  std::tm local{};
  local.tm_year = 80 + (stamp.date >> 9);
  // Fields of zero (an unset stamp) count as the first month and day rather than wrapping back.
  local.tm_mon = std::max((stamp.date >> 5) & 0x0F, 1) - 1;
  local.tm_mday = std::max(stamp.date & 0x1F, 1);
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  // mktime would look at the host's time-zone file again at every call (and its choice in the
  // hour that summer time repeats depends on the calls before); the offsets localtime_r gives are
  // those of the zone read once. The fields read as UTC, less the offset in force a day before,
  // unless that reading lies past a change of offset that the offset after it reads right: the
  // earlier moment of a repeated hour, and a skipped one read as the clock before the change.
  const std::time_t as_utc = timegm(&local);
  constexpr std::time_t kDay = 24 * 60 * 60;
  const std::time_t before = as_utc - UtcOffsetAt(as_utc - kDay);
  if (UtcOffsetAt(before) == as_utc - before) return before;
  const std::time_t after = as_utc - UtcOffsetAt(as_utc + kDay);
  return UtcOffsetAt(after) == as_utc - after ? after : before;
}

std::optional<PackedDateTime> ReadStamp(const std::string& host_path) {
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return std::nullopt;
  return ToPacked(info.st_mtime);
}

namespace {

// The modification time alone: the access time stays.
std::array<struct timespec, 2> ModificationTimes(PackedDateTime stamp) {
  std::array<struct timespec, 2> times{};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = FromPacked(stamp);
  return times;
}

}  // namespace

bool WriteStamp(const std::string& host_path, PackedDateTime stamp) {
  return utimensat(AT_FDCWD, host_path.c_str(), ModificationTimes(stamp).data(), 0) == 0;
}

bool WriteStamp(int fd, PackedDateTime stamp) {
  return futimens(fd, ModificationTimes(stamp).data()) == 0;
}

bool IsValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (!IsShortNameCharacter(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

std::uint8_t ToUpperDos(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  // CP437's lower-case letters that have an upper-case form in the code page.
  switch (c) {
    case 0x81:
      return 0x9A;  // u umlaut
    case 0x82:
      return 0x90;  // e acute
    case 0x84:
      return 0x8E;  // a umlaut
    case 0x86:
      return 0x8F;  // a ring
    case 0x87:
      return 0x80;  // c cedilla
    case 0x91:
      return 0x92;  // ae
    case 0x94:
      return 0x99;  // o umlaut
    case 0xA4:
      return 0xA5;  // n tilde
    default:
      return c;
  }
}

std::string ToUpperDos(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(ToUpperDos(static_cast<std::uint8_t>(c)));
  return upper;
}

}  // namespace platform::dos::host
