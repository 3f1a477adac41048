#pragma once

// The shrink archive's bytes: a 58-byte volume header at the start of every volume, then the
// members one after the other, each a 168-byte header followed by its imploded data (none for an
// empty file; the data may continue into the next volume, a header never does). Little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace formats {

inline constexpr std::size_t kShrinkVolumeHeaderBytes = 58;
inline constexpr std::size_t kShrinkMemberHeaderBytes = 168;
// The name fields hold the name with its terminating zero: a next-volume name has at most 13
// characters, a member name at most 127.
inline constexpr std::size_t kShrinkVolumeNameBytes = 14;
inline constexpr std::size_t kShrinkMemberNameBytes = 128;
inline constexpr std::uint16_t kShrinkFormatMark = 0x0074;

enum class ShrinkVolumeKind : std::uint16_t { kFirst = 0x0074, kContinuation = 0x0075 };

// Where the fields that a writer fills in after the fact lie.
inline constexpr std::size_t kShrinkNextVolumeOffset = 0;
inline constexpr std::size_t kShrinkMemberCountOffset = 16;
inline constexpr std::size_t kShrinkCompressedSizeOffset = 136;

// Volume header, with the marks as they were read.
struct ShrinkArchive {
  // Empty in the last (or only) volume. The next volume lies beside this one: a reader on the host
  // follows only a plain file name (formats/file_names.h).
  std::string next_volume;
  std::uint16_t format_mark = kShrinkFormatMark;
  // In the first volume: the members of the whole set. Not read in a continuation volume.
  std::uint16_t member_count = 0;
  std::uint16_t volume_kind = static_cast<std::uint16_t>(ShrinkVolumeKind::kFirst);

  bool IsVolume(ShrinkVolumeKind kind) const {
    return format_mark == kShrinkFormatMark && volume_kind == static_cast<std::uint16_t>(kind);
  }
};

// Member header. The 32-bit attribute, date and time fields use their low 16 bits.
struct ShrinkMember {
  std::string name;  // may hold a relative directory part, "\"-separated
  std::uint16_t attributes = 0;
  std::uint32_t compressed_size = 0;  // data bytes after the header; 0 = empty file, no data
  std::uint16_t date = 0;             // DOS packed
  std::uint16_t time = 0;
};

using ShrinkVolumeHeaderBytes = std::array<std::uint8_t, kShrinkVolumeHeaderBytes>;
using ShrinkMemberHeaderBytes = std::array<std::uint8_t, kShrinkMemberHeaderBytes>;

ShrinkArchive DecodeShrinkArchive(std::span<const std::uint8_t, kShrinkVolumeHeaderBytes> bytes);
ShrinkMember DecodeShrinkMember(std::span<const std::uint8_t, kShrinkMemberHeaderBytes> bytes);

// None when a name does not fit its field with the terminating zero.
std::optional<ShrinkVolumeHeaderBytes> EncodeShrinkArchive(const ShrinkArchive& header);
std::optional<ShrinkMemberHeaderBytes> EncodeShrinkMember(const ShrinkMember& member);

// A member name that stays inside the destination directory once appended to it and names a file
// that DOS can create, the one rule of the installer and the tools: not empty, no control bytes
// (HoldsControlBytes), no drive (no ":"), no leading separator, and no level that is empty
// ("SUB\\X", a trailing "\") or made of dots only (".", "..", "..."); "/" counts as "\".
bool IsSafeMemberName(std::string_view name);
// Whether name holds a byte below 20h or 7Fh: no DOS name does, and on a host such a name could
// drive the terminal that lists it.
bool HoldsControlBytes(std::string_view name);

}  // namespace formats
