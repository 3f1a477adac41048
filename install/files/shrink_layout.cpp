/*
 * Turns the raw header bytes of a shrink archive into structures and judges whether a member name
 * may be used below a destination directory. The parsers read fixed offsets through small helpers
 * and check no values; the spans' fixed sizes keep the reads in range. Names come out as stored,
 * so the name check is a separate step.
 */
#include "install/files/shrink_layout.h"

#include <algorithm>

namespace install {
namespace {

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Low byte first: 34 12 gives 0x1234.
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t DoubleWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(Word(bytes, offset)) | static_cast<std::uint32_t>(Word(bytes, offset + 2))
                                                               << 16;
}

// A zero-terminated field; a field without its zero ends at the field's last byte.
std::string Text(std::span<const std::uint8_t> field) {
  // The last byte is never searched or kept, so a field of 14 bytes yields at most 13 characters.
  // The field must not be empty.
  const auto end = std::find(field.begin(), field.end() - 1, 0);
  return std::string(field.begin(), end);
}

}  // namespace

ShrinkArchive ParseShrinkArchive(std::span<const std::uint8_t, kShrinkVolumeHeaderBytes> bytes) {
  ShrinkArchive header;
  header.next_volume = Text(bytes.first(kShrinkVolumeNameBytes));
  header.format_mark = Word(bytes, 0x0E);
  header.member_count = Word(bytes, 0x10);
  header.volume_kind = Word(bytes, 0x12);
  return header;
}

ShrinkMember ParseShrinkMember(std::span<const std::uint8_t, kShrinkMemberHeaderBytes> bytes) {
  ShrinkMember member;
  member.name = Text(bytes.first(kShrinkMemberNameBytes));
  member.attributes = Word(bytes, 0x80);
  member.compressed_size = DoubleWord(bytes, 0x88);
  member.date = Word(bytes, 0x8C);
  member.time = Word(bytes, 0x90);
  return member;
}

bool IsSafeMemberName(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
  if (name.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Equality is let in so that a name ending in a separator yields one more, empty level: "A\" has
  // size 2, start becomes 2, and the name is refused.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view level = name.substr(start, end - start);
    // Refuses doubled separators and levels of dots alone, such as "..", while "A..B" passes.
    if (level.empty() || level.find_first_not_of('.') == std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace install
