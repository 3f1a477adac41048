#pragma once

// Host-side facts of DOS files, shared by the drive back end and the authoring tools (which read
// host folders directly): DOS attributes kept in the user.DOSATTRIB extended attribute (ASCII
// "0x%x", as other DOS emulators write it), read-only as the owner write permission, and packed
// dates in local time.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/types.h"

namespace platform::dos::host {

// Attributes of a host file: read-only from the mode, hidden/system/archive from the extended
// attribute, directory from the file type. None when the file does not exist.
std::optional<std::uint8_t> ReadAttributes(const std::string& host_path);
// The same for a file whose stat (following symlinks) was just taken.
std::uint8_t ReadAttributes(const std::string& host_path, const struct stat& info);
// Hidden, system and archive of a file that has no extended attribute: archive for a file (not
// backed up yet, as a new DOS file), none for a folder.
std::uint8_t UnrecordedAttributes(const struct stat& info);
// Writes hidden, system and archive to the extended attribute and read-only to the mode (all write
// bits off, or the owner's on). A read-only file is made writable for the change, so an ordinary
// owner can change it too. kUnsupported: the file system refuses user extended attributes; the
// mode is set in any case. mode: the file's, as a look just found it.
enum class AttributeWrite : std::uint8_t { kDone, kUnsupported, kFailed };
// The file written: by its path, or by an open descriptor (a file without a name has no path).
struct AttributeTarget {
  // Not explicit: a path given stands for the file at it.
  AttributeTarget(const std::string& host_path) : path(host_path.c_str()) {}
  static AttributeTarget Open(int fd) { return AttributeTarget(fd); }
  const char* path = nullptr;
  int fd = -1;

 private:
  explicit AttributeTarget(int open_fd) : fd(open_fd) {}
};
AttributeWrite StoreAttributes(const AttributeTarget& file, mode_t mode, std::uint8_t attributes);
// The same after a look at the file (kFailed when there is none).
AttributeWrite StoreAttributes(const std::string& host_path, std::uint8_t attributes);
// StoreAttributes, false unless everything was written.
bool WriteAttributes(const std::string& host_path, std::uint8_t attributes);

// Local time <-> packed words (2-second resolution; years before 1980 clamp to 1980-01-01 00:00).
PackedDateTime ToPacked(std::time_t when);
std::time_t FromPacked(PackedDateTime stamp);
std::optional<PackedDateTime> ReadStamp(const std::string& host_path);
// The modification time alone (the access time stays), of a path or an open file.
bool WriteStamp(const std::string& host_path, PackedDateTime stamp);
bool WriteStamp(int fd, PackedDateTime stamp);

// Whether a character may stand in a DOS name: CP437's upper half, and the printable ASCII
// characters but for the separators and those DOS reserves.
inline bool IsShortNameCharacter(unsigned char c) {
  static constexpr std::array<bool, 256> kAllowed = [] {
    std::array<bool, 256> allowed{};
    constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";
    for (int i = 0; i < 256; ++i) {
      allowed[i] =
          i >= 0x80 || (i > 0x20 && i != 0x7F && kForbidden.find(static_cast<char>(i)) == kForbidden.npos);
    }
    return allowed;
  }();
  return kAllowed[c];
}
// Whether a name is a valid DOS 8.3 name (upper or lower case), and its upper-case form.
bool IsValidShortName(std::string_view name);
// Upper case as DOS's code page 437 has it (ASCII letters and the accented pairs of the code page).
std::uint8_t ToUpperDos(std::uint8_t c);
std::string ToUpperDos(std::string_view name);

}  // namespace platform::dos::host
