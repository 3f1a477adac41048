#pragma once

// The shrink archive's bytes: a 58-byte volume header at the start of every volume, then the
// members, each a 168-byte header followed by its imploded data (little-endian throughout).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace install {

inline constexpr std::size_t kShrinkVolumeHeaderBytes = 58;
inline constexpr std::size_t kShrinkMemberHeaderBytes = 168;
inline constexpr std::size_t kShrinkVolumeNameBytes = 14;   // next-volume name with its zero
inline constexpr std::size_t kShrinkMemberNameBytes = 128;  // member name with its zero
inline constexpr std::uint16_t kShrinkFormatMark = 0x0074;
inline constexpr std::uint16_t kShrinkFirstVolume = 0x0074;
inline constexpr std::uint16_t kShrinkContinuationVolume = 0x0075;

// Volume header.
struct ShrinkArchive {
  std::string next_volume;  // empty in the last (or only) volume; lies beside this one
  std::uint16_t format_mark = 0;
  std::uint16_t member_count = 0;  // of the whole set; read from the first volume only
  std::uint16_t volume_kind = 0;

  bool IsVolume(std::uint16_t kind) const { return format_mark == kShrinkFormatMark && volume_kind == kind; }
};

// Member header.
struct ShrinkMember {
  std::string name;  // may hold a relative directory part
  std::uint16_t attributes = 0;
  std::uint32_t compressed_size = 0;  // data bytes after the header; 0 = empty file, no data
  std::uint16_t date = 0;             // DOS packed
  std::uint16_t time = 0;
};

ShrinkArchive ParseShrinkArchive(std::span<const std::uint8_t, kShrinkVolumeHeaderBytes> bytes);
ShrinkMember ParseShrinkMember(std::span<const std::uint8_t, kShrinkMemberHeaderBytes> bytes);

// A member name that stays inside the destination directory once appended to it: not empty, no
// drive, no leading backslash, no empty, "." -only or ".." level ("/" counts as "\").
bool IsSafeMemberName(std::string_view name);

}  // namespace install
