/*
 * Checks the buffer between a source of small pieces and a write callback. The callback records
 * what it receives, so the first test can compare the joined writes with the input and look at
 * their sizes. The second makes the callback fail and checks that the first error is kept. Flush
 * must follow the last Append, because the rest of the data goes out there.
 */
#include "tools/shr/output_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The decoder's pieces, appended the way it hands them over.
std::vector<std::uint8_t> Bytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // i * 7 alone repeats after 256 bytes, which would hide swapped pieces. The quotient shifts the
  // pattern: byte 0 is 0, and byte 256 is 1793 cut to 8 bits, which is 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(OutputBlocksTest, WritesAreLargeAndKeepTheBytesInOrder) {
  static const struct {
    std::size_t member_bytes;
    std::size_t piece_bytes;
  } kCases[] = {
      {0, 4096},     {1, 4096},      {4096, 4096},   {65535, 4096},   {65536, 4096},
      {65537, 4096}, {300000, 4096}, {300000, 1000}, {300000, 70000}, {131072, 65536},
  };
  for (const auto& c : kCases) {
    const std::vector<std::uint8_t> member = Bytes(c.member_bytes);
    std::vector<std::size_t> writes;
    std::vector<std::uint8_t> written;
    shr::OutputBlocks blocks([&](std::span<const std::uint8_t> bytes) {
      writes.push_back(bytes.size());
      written.insert(written.end(), bytes.begin(), bytes.end());
      return tools::Status{};
    });
    for (std::size_t at = 0; at < member.size(); at += c.piece_bytes) {
      const std::size_t size = std::min(c.piece_bytes, member.size() - at);
      ASSERT_TRUE(blocks.Append({member.data() + at, size}));
    }
    EXPECT_TRUE(blocks.Flush().ok());
    const std::string row = std::to_string(c.member_bytes) + " in pieces of " + std::to_string(c.piece_bytes);
    EXPECT_EQ(written, member) << row;
    // A member smaller than a block is one write; a larger one, full blocks and the rest.
    if (c.member_bytes < shr::kOutputBlockBytes) {
      EXPECT_EQ(writes.size(), c.member_bytes == 0 ? 0u : 1u) << row;
    }
    // The last write may be short. Adding to i instead of subtracting from size() avoids wrapping
    // when nothing was written.
    for (std::size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_GE(writes[i], shr::kOutputBlockBytes) << row;
  }
}

TEST(OutputBlocksTest, AFailedWriteStopsTheOutputAndIsKept) {
  int calls = 0;
  shr::OutputBlocks blocks([&](std::span<const std::uint8_t>) {
    ++calls;
    return tools::Status::Fail(calls == 1 ? "cannot write OUT.BIN: No space left on device" : "second");
  });
  const std::vector<std::uint8_t> piece = Bytes(4096);
  bool accepted = true;
  // Up to 163840 bytes are offered, so that a block fills and reaches the failing callback.
  for (int i = 0; i < 40 && accepted; ++i) accepted = blocks.Append(piece);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(blocks.Append(piece));
  EXPECT_EQ(blocks.Flush().error, "cannot write OUT.BIN: No space left on device");
  EXPECT_EQ(calls, 1);
}

}  // namespace
