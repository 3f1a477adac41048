/*
 * Holds the byte layout of the volume and member headers, and the rule for which member names are
 * accepted, to fixed expectations. Headers are encoded and their raw bytes read back at known
 * offsets, or bytes set by hand are decoded, so a mistake made the same way in both directions
 * still shows. Encoding yields an empty result when a name does not fit its field. Decoding takes
 * a whole fixed-size header, and only afterwards is the result asked which kind of volume it
 * describes.
 */
#include "formats/shrink_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace formats {
namespace {

// Reads four bytes, lowest first. The top byte is cast before its shift because it would otherwise
// be a signed int, and a value from 0x80 up would be shifted into the sign bit. Nothing checks the
// range, so offset + 3 must lie inside the span.
std::uint32_t Word32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

bool AllZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(ShrinkArchiveLayout, VolumeHeaderFieldsSitAtTheirOffsets) {
  ShrinkArchive header;
  header.next_volume = "DATA.S02";
  header.member_count = 0x0106;
  const auto bytes = EncodeShrinkArchive(header);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "DATA.S02");
  // The name has eight characters, so bytes 8 to 13 are the unused rest of its 14-byte field and
  // must be zero.
  EXPECT_TRUE(AllZero(std::span(*bytes).subspan(8, 6)));
  // Two 16-bit fields are read at once: 74 00 at offset 14 and 06 01 at offset 16 make 0x01060074.
  EXPECT_EQ(Word32(*bytes, 14), 0x01060074u);  // format mark, member count
  // The kind was not set above, so a new header must already describe a first volume.
  EXPECT_EQ(Word32(*bytes, 18) & 0xFFFF, 0x0074u);
  EXPECT_TRUE(AllZero(std::span(*bytes).subspan(20)));

  header.volume_kind = static_cast<std::uint16_t>(ShrinkVolumeKind::kContinuation);
  const ShrinkArchive back = DecodeShrinkArchive(*EncodeShrinkArchive(header));
  EXPECT_EQ(back.next_volume, "DATA.S02");
  EXPECT_EQ(back.member_count, 0x0106);
  EXPECT_TRUE(back.IsVolume(ShrinkVolumeKind::kContinuation));
  EXPECT_FALSE(back.IsVolume(ShrinkVolumeKind::kFirst));
}

TEST(ShrinkArchiveLayout, TheMarksDecideWhatKindOfVolumeItIs) {
  static const struct {
    const char* name;
    std::uint16_t mark, kind;
    bool first, continuation;
  } kCases[] = {
      {"first volume", 0x0074, 0x0074, true, false},  {"continuation", 0x0074, 0x0075, false, true},
      {"wrong mark", 0x0075, 0x0074, false, false},   {"mark high byte", 0x0174, 0x0074, false, false},
      {"unknown kind", 0x0074, 0x0076, false, false}, {"kind high byte", 0x0074, 0x8074, false, false},
  };
  for (const auto& c : kCases) {
    ShrinkVolumeHeaderBytes bytes{};
    // Both bytes of each field are written, low byte first. Kind 0x8074 becomes 74 80, which a
    // reader looking at the low byte alone would take for a first volume.
    bytes[14] = static_cast<std::uint8_t>(c.mark);
    bytes[15] = static_cast<std::uint8_t>(c.mark >> 8);
    bytes[18] = static_cast<std::uint8_t>(c.kind);
    bytes[19] = static_cast<std::uint8_t>(c.kind >> 8);
    const ShrinkArchive header = DecodeShrinkArchive(bytes);
    EXPECT_EQ(header.IsVolume(ShrinkVolumeKind::kFirst), c.first) << c.name;
    EXPECT_EQ(header.IsVolume(ShrinkVolumeKind::kContinuation), c.continuation) << c.name;
  }
}

// The field holds the name with its zero: a writer cannot store a 14-character name, and a reader
// takes at most 13 characters from a field that lacks the zero.
TEST(ShrinkArchiveLayout, NextVolumeNamesHaveAtMostThirteenCharacters) {
  ShrinkArchive header;
  header.next_volume = std::string(13, 'N');
  EXPECT_TRUE(EncodeShrinkArchive(header));
  header.next_volume = std::string(14, 'N');
  EXPECT_FALSE(EncodeShrinkArchive(header));

  ShrinkVolumeHeaderBytes bytes{};
  std::memset(bytes.data(), 'X', kShrinkVolumeNameBytes);
  EXPECT_EQ(DecodeShrinkArchive(bytes).next_volume, std::string(13, 'X'));
}

TEST(ShrinkArchiveLayout, MemberHeaderFieldsSitAtTheirOffsets) {
  ShrinkMember member;
  member.name = "SUB\\FILE.DAT";
  member.attributes = 0x21;
  member.compressed_size = 0x01020304;
  member.date = 0x1CB1;
  member.time = 0x63C4;
  const auto bytes = EncodeShrinkMember(member);
  ASSERT_TRUE(bytes);
  // Building the string from a pointer stops at the first zero byte, so this also needs the zero
  // after the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data())), "SUB\\FILE.DAT");
  EXPECT_EQ(Word32(*bytes, 128), 0x21u);
  EXPECT_EQ(Word32(*bytes, 132), 0u);
  EXPECT_EQ(Word32(*bytes, 136), 0x01020304u);
  EXPECT_EQ(Word32(*bytes, 140), 0x1CB1u);
  EXPECT_EQ(Word32(*bytes, 144), 0x63C4u);
  EXPECT_TRUE(AllZero(std::span(*bytes).subspan(148)));

  // 128 characters would fill bytes 0 to 127 and leave no room for the zero before the attributes
  // at 128.
  member.name = std::string(128, 'M');
  EXPECT_FALSE(EncodeShrinkMember(member));
}

TEST(ShrinkArchiveLayout, MemberHeaderReadingIgnoresHighWordsAndBytesAfterTheName) {
  ShrinkMemberHeaderBytes bytes{};
  // Copies 12 name characters, the zero and 4 stray bytes; the name must end at the zero.
  std::memcpy(bytes.data(), "SUB\\FILE.DAT\0junk", 17);
  bytes[0x80] = 0x21;
  bytes[0x82] = 0xFF;
  // The size uses its high word too: 34 12 01 00 is 0x00011234. For attributes, date and time the
  // bytes set in the high word (0x82, 0x8E, 0x93) must have no effect.
  bytes[0x88] = 0x34;
  bytes[0x89] = 0x12;
  bytes[0x8A] = 0x01;
  bytes[0x8C] = 0x21;
  bytes[0x8D] = 0x1C;
  bytes[0x8E] = 0x55;
  bytes[0x91] = 0x60;
  bytes[0x93] = 0x77;
  const ShrinkMember member = DecodeShrinkMember(bytes);
  EXPECT_EQ(member.name, "SUB\\FILE.DAT");
  EXPECT_EQ(member.attributes, 0x21);
  EXPECT_EQ(member.compressed_size, 0x011234u);
  EXPECT_EQ(member.date, 0x1C21);
  EXPECT_EQ(member.time, 0x6000);
}

// Both slashes separate parts, and a bad part anywhere refuses the name. A part made only of dots
// is refused, while X. with its closing dot passes. Control characters and 0x7F are refused, but a
// byte such as 0x90 is accepted.
TEST(ShrinkArchiveLayout, MemberNamesThatStayInsideTheDestination) {
  static const struct {
    const char* name;
    bool safe;
  } kCases[] = {
      {"README.TXT", true},
      {"SUB\\FILE.DAT", true},
      {"A\\B\\C\\D.E", true},
      {"SUB/FILE.DAT", true},
      {"X.\\Y", true},
      {"..\\EVIL.EXE", false},
      {"SUB\\..\\..\\EVIL.EXE", false},
      {"SUB/../EVIL", false},
      {"..", false},
      {"\\AUTOEXEC.BAT", false},
      {"/AUTOEXEC.BAT", false},
      {"C:\\AUTOEXEC.BAT", false},
      {"C:EVIL.EXE", false},
      {"SUB\\A:B", false},
      {"", false},
      {"SUB\\", false},
      {"SUB\\\\X", false},
      {".\\X", false},
      {"...\\X", false},
      {"A\\.\\B", false},
      {"\x1B[2J.TXT", false},
      {"SUB\\A\x07.TXT", false},
      {"A\x7F.TXT", false},
      {"TAB\t.TXT", false},
      {"CAF\x90.TXT", true},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(IsSafeMemberName(row.name), row.safe) << "name \"" << row.name << "\"";
  }
}

}  // namespace
}  // namespace formats
