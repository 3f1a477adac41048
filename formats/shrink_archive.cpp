/*
 * Converts the volume and member headers of a shrink archive between their fixed byte layout and
 * plain structs, and judges member names. Decoding takes marks and names as they stand, so a
 * caller has to test them itself, with IsVolume and IsSafeMemberName. Encoding gives none only
 * when a name does not fit its field.
 */
#include "formats/shrink_archive.h"

#include <algorithm>

#include "formats/byte_fields.h"

namespace formats {
namespace {

constexpr std::size_t kFormatMarkOffset = 0x0E;
constexpr std::size_t kVolumeKindOffset = 0x12;
constexpr std::size_t kAttributesOffset = 0x80;
constexpr std::size_t kDateOffset = 0x8C;
constexpr std::size_t kTimeOffset = 0x90;

}  // namespace

ShrinkArchive DecodeShrinkArchive(std::span<const std::uint8_t, kShrinkVolumeHeaderBytes> bytes) {
  ShrinkArchive header;
  header.next_volume = LoadName(bytes, kShrinkNextVolumeOffset, kShrinkVolumeNameBytes);
  header.format_mark = LoadU16(bytes, kFormatMarkOffset);
  header.member_count = LoadU16(bytes, kShrinkMemberCountOffset);
  header.volume_kind = LoadU16(bytes, kVolumeKindOffset);
  return header;
}

ShrinkMember DecodeShrinkMember(std::span<const std::uint8_t, kShrinkMemberHeaderBytes> bytes) {
  ShrinkMember member;
  member.name = LoadName(bytes, 0, kShrinkMemberNameBytes);
  // The field is 32 bits wide, but little-endian order puts the low half first, so a 16-bit load
  // at its offset is enough. EncodeShrinkMember stores the full width, which makes the high half
  // zero.
  member.attributes = LoadU16(bytes, kAttributesOffset);
  member.compressed_size = LoadU32(bytes, kShrinkCompressedSizeOffset);
  member.date = LoadU16(bytes, kDateOffset);
  member.time = LoadU16(bytes, kTimeOffset);
  return member;
}

std::optional<ShrinkVolumeHeaderBytes> EncodeShrinkArchive(const ShrinkArchive& header) {
  // Zeroed first, so the bytes that no field covers, from offset 20 on, are written as zero.
  ShrinkVolumeHeaderBytes bytes{};
  if (!StoreName(bytes, kShrinkNextVolumeOffset, kShrinkVolumeNameBytes, header.next_volume))
    return std::nullopt;
  StoreU16(bytes, kFormatMarkOffset, header.format_mark);
  StoreU16(bytes, kShrinkMemberCountOffset, header.member_count);
  StoreU16(bytes, kVolumeKindOffset, header.volume_kind);
  return bytes;
}

std::optional<ShrinkMemberHeaderBytes> EncodeShrinkMember(const ShrinkMember& member) {
  ShrinkMemberHeaderBytes bytes{};
  if (!StoreName(bytes, 0, kShrinkMemberNameBytes, member.name)) return std::nullopt;
  StoreU32(bytes, kAttributesOffset, member.attributes);
  StoreU32(bytes, kShrinkCompressedSizeOffset, member.compressed_size);
  StoreU32(bytes, kDateOffset, member.date);
  StoreU32(bytes, kTimeOffset, member.time);
  return bytes;
}

bool HoldsControlBytes(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, a byte from 80h up would be negative without this cast and count as
    // below 20h.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

bool IsSafeMemberName(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
  if (HoldsControlBytes(name)) return false;
  if (name.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // start may equal the size so that a trailing separator still yields its empty level: in "SUB\"
  // the second level starts at 4 and is refused.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view level = name.substr(start, end - start);
    // DOS takes "..." for a folder further up, and an empty level for the root or nothing at all.
    if (level.find_first_not_of('.') == std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace formats
