/*
 * Checks how raw header bytes of a shrink archive become fields, and which member names may be
 * used below the destination. The header tests fill a zeroed array at fixed offsets and parse it,
 * so bytes they do not set read as zero. The name test needs no archive and goes through a table
 * of accepted and refused paths.
 */
#include "install/files/shrink_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace install {
namespace {

TEST(ShrinkLayout, VolumeHeaderFields) {
  std::array<std::uint8_t, kShrinkVolumeHeaderBytes> bytes{};
  std::memcpy(bytes.data(), "DATA2.SHR", 9);
  bytes[0x0E] = 0x74;
  bytes[0x10] = 0x06;
  bytes[0x12] = 0x75;
  const ShrinkArchive header = ParseShrinkArchive(bytes);
  EXPECT_EQ(header.next_volume, "DATA2.SHR");
  EXPECT_EQ(header.format_mark, kShrinkFormatMark);
  EXPECT_EQ(header.member_count, 6);
  EXPECT_TRUE(header.IsVolume(kShrinkContinuationVolume));
  EXPECT_FALSE(header.IsVolume(kShrinkFirstVolume));
}

// With no zero in the whole field, the name must end one character short of the field's size and
// not run on into the bytes behind it.
TEST(ShrinkLayout, NextVolumeNameWithoutItsZeroStopsAtTheField) {
  std::array<std::uint8_t, kShrinkVolumeHeaderBytes> bytes{};
  std::memset(bytes.data(), 'X', kShrinkVolumeNameBytes);
  bytes[0x0E] = 0x74;
  EXPECT_EQ(ParseShrinkArchive(bytes).next_volume, std::string(kShrinkVolumeNameBytes - 1, 'X'));
}

TEST(ShrinkLayout, MemberHeaderFieldsIgnoreHighWordsAndBytesAfterTheName) {
  std::array<std::uint8_t, kShrinkMemberHeaderBytes> bytes{};
  // The 17 bytes are 12 of name, the zero that ends it and 4 of junk, which must not show up in
  // the name.
  std::memcpy(bytes.data(), "SUB\\FILE.DAT\0junk", 17);
  bytes[0x80] = 0x21;
  bytes[0x82] = 0xFF;  // the high word of the attributes is not used
  // Little-endian: 34 12 01 00 reads as 0x011234. A size above 0xFFFF shows that the high word
  // counts here, unlike that of the attributes.
  bytes[0x88] = 0x34;
  bytes[0x89] = 0x12;
  bytes[0x8A] = 0x01;
  bytes[0x8C] = 0x21;
  bytes[0x8D] = 0x1C;
  bytes[0x90] = 0x00;
  bytes[0x91] = 0x60;
  const ShrinkMember member = ParseShrinkMember(bytes);
  EXPECT_EQ(member.name, "SUB\\FILE.DAT");
  EXPECT_EQ(member.attributes, 0x21);
  EXPECT_EQ(member.compressed_size, 0x011234u);
  EXPECT_EQ(member.date, 0x1C21);
  EXPECT_EQ(member.time, 0x6000);
}

// Both slashes separate parts. Refused are empty parts, parts made only of dots, a leading
// separator and a drive letter; a dot at the end of a name, as in "X.", is accepted.
TEST(ShrinkLayout, MemberNamesThatStayInsideTheDestination) {
  static const struct {
    const char* name;
    bool safe;
  } kCases[] = {
      {"README.TXT", true},
      {"SUB\\FILE.DAT", true},
      {"A\\B\\C\\D.E", true},
      {"SUB/FILE.DAT", true},
      {"..\\EVIL.EXE", false},
      {"SUB\\..\\..\\EVIL.EXE", false},
      {"SUB/../EVIL", false},
      {"..", false},
      {"\\AUTOEXEC.BAT", false},
      {"/AUTOEXEC.BAT", false},
      {"C:\\AUTOEXEC.BAT", false},
      {"C:EVIL.EXE", false},
      {"", false},
      {"SUB\\", false},
      {"SUB\\\\X", false},
      {".\\X", false},
      {"...\\X", false},
      {"X.\\Y", true},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(IsSafeMemberName(row.name), row.safe) << "name \"" << row.name << "\"";
  }
}

}  // namespace
}  // namespace install
