#pragma once

// The byte layout of shrink archive volumes: a 58-byte volume header at the start of every volume,
// then members one after the other, each a 168-byte header followed by its compressed data (an
// implode stream; none for an empty file). All fields little-endian.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace shr {

inline constexpr std::size_t kVolumeHeaderBytes = 58;
inline constexpr std::size_t kMemberHeaderBytes = 168;
inline constexpr std::uint16_t kFormatMark = 0x0074;
// The file name fields hold a zero-terminated name.
inline constexpr std::size_t kVolumeNameField = 14;
inline constexpr std::size_t kMemberNameField = 128;

enum class VolumeKind : std::uint16_t { kFirst = 0x0074, kContinuation = 0x0075 };

struct VolumeHeader {
  // The file name of the next volume, in the same directory; empty in the last (or only) volume.
  std::string next_volume;
  // In the first volume: the members of the whole set. In a continuation volume (where readers
  // do not use it) this writer puts the number of member headers that volume holds.
  std::uint16_t member_count = 0;
  VolumeKind kind = VolumeKind::kFirst;
};

struct MemberHeader {
  // May hold a relative directory part, "\"-separated.
  std::string name;
  std::uint32_t attributes = 0;  // DOS attributes, low 16 bits used
  std::uint32_t compressed_size = 0;
  std::uint16_t date = 0;  // packed DOS date and time
  std::uint16_t time = 0;
};

using VolumeHeaderBytes = std::array<std::uint8_t, kVolumeHeaderBytes>;
using MemberHeaderBytes = std::array<std::uint8_t, kMemberHeaderBytes>;

// Names must fit their field with the terminating zero (13 and 127 bytes at most).
VolumeHeaderBytes EncodeVolumeHeader(const VolumeHeader& header);
MemberHeaderBytes EncodeMemberHeader(const MemberHeader& header);

// None unless the format mark is there and the volume kind is one of the two.
std::optional<VolumeHeader> DecodeVolumeHeader(const VolumeHeaderBytes& bytes);
MemberHeader DecodeMemberHeader(const MemberHeaderBytes& bytes);

// Where the fields that are filled in after the fact lie.
inline constexpr std::size_t kVolumeNextNameOffset = 0;
inline constexpr std::size_t kVolumeMemberCountOffset = 16;
inline constexpr std::size_t kMemberCompressedSizeOffset = 136;

}  // namespace shr
