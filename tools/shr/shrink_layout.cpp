/*
 * Converts volume and member headers between structs and their fixed-size byte arrays. The
 * encoders start from zeroed arrays and place each field at its offset through the Put helpers;
 * the decoders read the same offsets back through the Get helpers. Both directions share the
 * offset constants, so a changed offset moves the field for writing and reading alike.
 */
#include "tools/shr/shrink_layout.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace shr {

namespace {

constexpr std::size_t kFormatMarkOffset = 14;
constexpr std::size_t kVolumeKindOffset = 18;
constexpr std::size_t kAttributesOffset = 128;
constexpr std::size_t kDateOffset = 140;
constexpr std::size_t kTimeOffset = 144;

// Works byte by byte, so the result does not depend on the host's byte order or on the offset's
// alignment.
template <std::size_t N>
void Put16(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::size_t N>
void Put32(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::uint32_t value) {
  // Lowest byte first: 0x00012345 is stored as 45 23 01 00.
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <std::size_t N>
std::uint16_t Get16(const std::array<std::uint8_t, N>& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

template <std::size_t N>
std::uint32_t Get32(const std::array<std::uint8_t, N>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Each byte is widened to 32 bits before the shift, so the top byte is never shifted into the
  // sign bit of an int.
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

// Writes no terminating zero itself: it relies on the array being zeroed beforehand.
template <std::size_t N>
void PutName(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::size_t field,
             const std::string& name) {
  assert(name.size() < field);
  // At most field - 1 bytes are copied, so the last byte of the field stays zero even where the
  // assert is compiled out; a 14-byte field takes 13 characters.
  std::memcpy(bytes.data() + offset, name.data(), std::min(name.size(), field - 1));
}

// The bytes up to the first zero; a field without one is taken whole.
template <std::size_t N>
std::string GetName(const std::array<std::uint8_t, N>& bytes, std::size_t offset, std::size_t field) {
  const auto* begin = bytes.data() + offset;
  return std::string(begin, std::find(begin, begin + field, 0));
}

}  // namespace

VolumeHeaderBytes EncodeVolumeHeader(const VolumeHeader& header) {
  // The zero fill ends the name and also sets the bytes no field covers, here 20 to 57.
  VolumeHeaderBytes bytes{};
  PutName(bytes, kVolumeNextNameOffset, kVolumeNameField, header.next_volume);
  Put16(bytes, kFormatMarkOffset, kFormatMark);
  Put16(bytes, kVolumeMemberCountOffset, header.member_count);
  Put16(bytes, kVolumeKindOffset, static_cast<std::uint16_t>(header.kind));
  return bytes;
}

MemberHeaderBytes EncodeMemberHeader(const MemberHeader& header) {
  MemberHeaderBytes bytes{};
  PutName(bytes, 0, kMemberNameField, header.name);
  Put32(bytes, kAttributesOffset, header.attributes);
  Put32(bytes, kMemberCompressedSizeOffset, header.compressed_size);
  Put32(bytes, kDateOffset, header.date);
  Put32(bytes, kTimeOffset, header.time);
  return bytes;
}

std::optional<VolumeHeader> DecodeVolumeHeader(const VolumeHeaderBytes& bytes) {
  const std::uint16_t kind = Get16(bytes, kVolumeKindOffset);
  // The mark and the kind are both checked before any other field is used, so a caller gets either
  // a complete header or none.
  if (Get16(bytes, kFormatMarkOffset) != kFormatMark) return std::nullopt;
  if (kind != static_cast<std::uint16_t>(VolumeKind::kFirst) &&
      kind != static_cast<std::uint16_t>(VolumeKind::kContinuation)) {
    return std::nullopt;
  }
  VolumeHeader header;
  header.next_volume = GetName(bytes, kVolumeNextNameOffset, kVolumeNameField);
  header.member_count = Get16(bytes, kVolumeMemberCountOffset);
  header.kind = static_cast<VolumeKind>(kind);
  return header;
}

MemberHeader DecodeMemberHeader(const MemberHeaderBytes& bytes) {
  MemberHeader header;
  header.name = GetName(bytes, 0, kMemberNameField);
  header.attributes = Get32(bytes, kAttributesOffset);
  header.compressed_size = Get32(bytes, kMemberCompressedSizeOffset);
  // Date and time take four bytes each in the header, but only the low 16 bits are kept.
  header.date = static_cast<std::uint16_t>(Get32(bytes, kDateOffset));
  header.time = static_cast<std::uint16_t>(Get32(bytes, kTimeOffset));
  return header;
}

}  // namespace shr
