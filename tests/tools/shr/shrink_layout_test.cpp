/*
 * Pins down the bytes of the volume and member headers, so that a change to the encoder or decoder
 * cannot quietly alter the archive format. Encoding is checked offset by offset, and member
 * headers are also decoded again. Volume headers for the decoder are built by hand, which allows
 * marks and names the encoder would not write.
 */
#include "tools/shr/shrink_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using shr::MemberHeader;
using shr::VolumeHeader;
using shr::VolumeKind;

TEST(ShrinkLayoutTest, VolumeHeaderFieldsSitAtTheirOffsets) {
  VolumeHeader header;
  header.next_volume = "DATA.S02";
  // The two bytes differ, so the test sees their order: 06h at offset 16, then 01h at 17.
  header.member_count = 0x0106;
  header.kind = VolumeKind::kFirst;
  const auto bytes = shr::EncodeVolumeHeader(header);
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "DATA.S02");
  EXPECT_TRUE(std::all_of(bytes.begin() + 8, bytes.begin() + 14, [](auto b) { return b == 0; }));
  EXPECT_EQ(bytes[14], 0x74);
  EXPECT_EQ(bytes[15], 0x00);
  EXPECT_EQ(bytes[16], 0x06);
  EXPECT_EQ(bytes[17], 0x01);
  EXPECT_EQ(bytes[18], 0x74);
  EXPECT_EQ(bytes[19], 0x00);
  EXPECT_TRUE(std::all_of(bytes.begin() + 20, bytes.end(), [](auto b) { return b == 0; }));

  header.kind = VolumeKind::kContinuation;
  EXPECT_EQ(shr::EncodeVolumeHeader(header)[18], 0x75);
}

TEST(ShrinkLayoutTest, MemberHeaderFieldsSitAtTheirOffsets) {
  MemberHeader header;
  header.name = "SUB\\FILE.DAT";
  header.attributes = 0x21;
  header.compressed_size = 0x01020304;
  header.date = 0x1CB1;
  header.time = 0x63C4;
  const auto bytes = shr::EncodeMemberHeader(header);
  ASSERT_EQ(bytes.size(), 168u);
  // Reads up to the first zero byte, so the name must be terminated within its field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "SUB\\FILE.DAT");
  const auto word = [&](std::size_t offset) {
    // Joins four bytes, lowest first. The top byte is widened to unsigned before the shift,
    // because as an int a value from 80h up would reach the sign bit.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  };
  EXPECT_EQ(word(128), 0x21u);
  EXPECT_EQ(word(132), 0u);
  EXPECT_EQ(word(136), 0x01020304u);
  EXPECT_EQ(word(140), 0x1CB1u);
  EXPECT_EQ(word(144), 0x63C4u);
  EXPECT_TRUE(std::all_of(bytes.begin() + 148, bytes.end(), [](auto b) { return b == 0; }));

  const MemberHeader back = shr::DecodeMemberHeader(bytes);
  EXPECT_EQ(back.name, header.name);
  EXPECT_EQ(back.attributes, header.attributes);
  EXPECT_EQ(back.compressed_size, header.compressed_size);
  EXPECT_EQ(back.date, header.date);
  EXPECT_EQ(back.time, header.time);
}

TEST(ShrinkLayoutTest, DecodingChecksTheMarks) {
  static const struct {
    const char* name;
    std::uint8_t mark_low, mark_high, kind_low, kind_high;
    bool accepted;
  } kCases[] = {
      {"first volume", 0x74, 0x00, 0x74, 0x00, true},  {"continuation", 0x74, 0x00, 0x75, 0x00, true},
      {"wrong mark", 0x75, 0x00, 0x74, 0x00, false},   {"mark high byte", 0x74, 0x01, 0x74, 0x00, false},
      {"unknown kind", 0x74, 0x00, 0x76, 0x00, false}, {"kind high byte", 0x74, 0x00, 0x74, 0x80, false},
  };
  for (const auto& c : kCases) {
    // Starts from zeros, so only the four bytes set below decide the result. The high bytes count
    // too: a mark of 0174h is refused.
    shr::VolumeHeaderBytes bytes{};
    bytes[14] = c.mark_low;
    bytes[15] = c.mark_high;
    bytes[18] = c.kind_low;
    bytes[19] = c.kind_high;
    EXPECT_EQ(shr::DecodeVolumeHeader(bytes).has_value(), c.accepted) << c.name;
  }
}

TEST(ShrinkLayoutTest, ANameFieldWithoutItsZeroIsTakenWhole) {
  shr::VolumeHeaderBytes bytes{};
  // The name fills all 14 bytes and the mark 74h, a 't', follows at once. A decoder that looked
  // for a zero beyond the field would add that letter to the name.
  std::fill(bytes.begin(), bytes.begin() + 14, 'A');
  bytes[14] = 0x74;
  bytes[18] = 0x75;
  const auto header = shr::DecodeVolumeHeader(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->next_volume, std::string(14, 'A'));
  EXPECT_EQ(header->kind, VolumeKind::kContinuation);
}

}  // namespace
