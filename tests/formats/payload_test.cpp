/*
 * Checks the byte layout of payload headers and trailers, and the walk along the chain of entries.
 * The layout tests encode a value, look at single bytes and decode it again. The chain tests build
 * a small file in memory with FileBytes, placing headers at chosen offsets so that they form a
 * sound or a damaged chain, and compare how the walk ended, where, and which entries it kept. The
 * last two pass their own reader function to reach endings that a built file does not give.
 */
#include "formats/payload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace formats {
namespace {

// A distribution file in memory: an image, entries placed where the test says, the trailer.
struct FileBytes {
  std::vector<std::uint8_t> bytes;

  // Grows the file only when the header would not fit, so entries can be placed in any order
  // without losing earlier ones. The ASSERT leaves just this function, not the test that called
  // it.
  void Place(std::uint32_t offset, const PayloadEntry& entry) {
    const auto header = EncodePayloadEntry(entry);
    ASSERT_TRUE(header);
    if (bytes.size() < offset + header->size()) bytes.resize(offset + header->size());
    std::copy(header->begin(), header->end(), bytes.begin() + offset);
  }
  PayloadChain Walk(std::uint32_t first) const {
    return WalkPayloadChain(bytes.size(), first, [&](std::uint32_t offset, std::span<std::uint8_t> out) {
      // The reader reports a range outside the file as unreadable instead of copying past the end.
      if (offset + out.size() > bytes.size()) return false;
      std::copy_n(bytes.begin() + offset, out.size(), out.begin());
      return true;
    });
  }
};

// Attributes, time and date keep their defaults, since the chain tests do not look at them.
PayloadEntry Entry(std::string name, std::uint32_t next, std::uint32_t size = 0) {
  PayloadEntry entry;
  entry.name = std::move(name);
  entry.next_offset = next;
  entry.size = size;
  return entry;
}

TEST(PayloadLayout, TrailerCarriesTheMagicAndBothOffsets) {
  const PayloadTrailerBytes bytes = EncodePayloadTrailer({0x1234, 0x5678});
  EXPECT_EQ(std::memcmp(bytes.data(), "[20/20]\0", 8), 0);
  const auto back = DecodePayloadTrailer(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first_entry_offset, 0x1234u);
  EXPECT_EQ(back->second_offset, 0x5678u);

  // Each magic differs from the right one in a single byte: the closing zero, a digit, the
  // bracket. The offsets stay intact, so a refusal can only come from the magic.
  for (const char* magic : {"[20/20]x", "[20/21]\0", "[20/20 \0"}) {
    PayloadTrailerBytes damaged = bytes;
    std::memcpy(damaged.data(), magic, 8);
    EXPECT_FALSE(DecodePayloadTrailer(damaged)) << magic;
  }
}

TEST(PayloadLayout, EntryHeaderFieldsSitAtTheirOffsets) {
  // The bytes of the two 32-bit values all differ, so a swapped byte order shows: 0x01020304 must
  // start with 04 and have 01 at index 3.
  PayloadEntry entry = Entry("SETUP.CFG", 0x01020304, 0x0A0B0C0D);
  entry.attributes = 0x20;
  entry.time = 0x6000;
  entry.date = 0x1C21;
  const auto bytes = EncodePayloadEntry(entry);
  ASSERT_TRUE(bytes);
  EXPECT_EQ((*bytes)[0], 0x04);
  EXPECT_EQ((*bytes)[3], 0x01);
  EXPECT_EQ((*bytes)[4], 0x20);
  EXPECT_EQ((*bytes)[9], 0x60);
  EXPECT_EQ((*bytes)[13], 0x1C);
  EXPECT_EQ((*bytes)[16], 0x0D);
  // Reading up to the first zero also checks that the name is terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data() + 20)), "SETUP.CFG");

  auto stamped = *bytes;
  stamped[6] = 0xFF;  // high words of the 32-bit fields are not used
  const PayloadEntry back = DecodePayloadEntry(stamped, 500);
  EXPECT_EQ(back.name, "SETUP.CFG");
  EXPECT_EQ(back.next_offset, 0x01020304u);
  EXPECT_EQ(back.attributes, 0x20);
  EXPECT_EQ(back.time, 0x6000);
  EXPECT_EQ(back.date, 0x1C21);
  EXPECT_EQ(back.size, 0x0A0B0C0Du);
  // The header's own offset, 500, plus its 276 bytes: 20 of fields and 256 for the name.
  EXPECT_EQ(back.data_offset(), 776u);
}

TEST(PayloadLayout, EntryNamesHaveAtMost255Characters) {
  EXPECT_TRUE(EncodePayloadEntry(Entry(std::string(255, 'N'), 0)));
  EXPECT_FALSE(EncodePayloadEntry(Entry(std::string(256, 'N'), 0)));
  PayloadEntryHeaderBytes bytes{};
  // Fills the whole name field and leaves no terminator; decoding must stop at 255 characters
  // instead of reading on.
  std::memset(bytes.data() + 20, 'X', kPayloadEntryNameBytes);
  EXPECT_EQ(DecodePayloadEntry(bytes, 0).name, std::string(255, 'X'));
}

TEST(PayloadLayout, EntryNamesALookupCanFind) {
  static const struct {
    const char* name;
    bool plain;
  } kCases[] = {
      {"SETUP.CFG", true}, {"a.b", true},         {"..A", true},    {"", false},        {".", false},
      {"..", false},       {"SUB\\X.CFG", false}, {"SUB/X", false}, {"C:X.CFG", false}, {"X.CFG\\", false},
  };
  // Dots are refused only as a whole name, "." or "..", so "..A" passes. Separators and a colon
  // are refused wherever they stand.
  for (const auto& c : kCases) EXPECT_EQ(IsPayloadEntryName(c.name), c.plain) << c.name;
  EXPECT_FALSE(IsPayloadEntryName(std::string(256, 'N')));
}

TEST(PayloadChainWalk, FollowsTheOffsetsToTheLastEntry) {
  FileBytes file;
  file.bytes.resize(100);
  // A.CFG's data starts at 100 + 276 = 376 and its 24 bytes end at 400, just where the next header
  // begins. B.SHR's next offset of 0 ends the chain.
  file.Place(100, Entry("A.CFG", 400, 24));
  file.Place(400, Entry("B.SHR", 0, 10));
  file.bytes.resize(700);
  const PayloadChain chain = file.Walk(100);
  EXPECT_EQ(chain.end, PayloadChainEnd::kComplete);
  ASSERT_EQ(chain.entries.size(), 2u);
  EXPECT_EQ(chain.entries[0].name, "A.CFG");
  EXPECT_EQ(chain.entries[1].header_offset, 400u);
}

// For a bad link, end_offset is the offset that could not be followed, and both entries are kept.
// For bad data it is the header of the entry at fault, 400, and that entry is left out: 400 + 276
// + 1000 lies past the 1000 bytes of the file.
TEST(PayloadChainWalk, StopsAtDamageWithTheEntriesBeforeIt) {
  static const struct {
    const char* name;
    std::uint32_t second_next;  // where the second header points
    std::uint32_t second_size;
    PayloadChainEnd end;
    std::uint32_t end_offset;
  } kCases[] = {
      {"a loop back to the first", 100, 0, PayloadChainEnd::kLoop, 100},
      {"a header past the end", 5000, 0, PayloadChainEnd::kHeaderOutside, 5000},
      {"a header that ends past the end", 900, 0, PayloadChainEnd::kHeaderOutside, 900},
      {"data past the end", 0, 1000, PayloadChainEnd::kDataOutside, 400},
  };
  for (const auto& c : kCases) {
    FileBytes file;
    file.bytes.resize(1000);
    file.Place(100, Entry("A.CFG", 400));
    file.Place(400, Entry("B.SHR", c.second_next, c.second_size));
    const PayloadChain chain = file.Walk(100);
    EXPECT_EQ(chain.entries.size(), c.end == PayloadChainEnd::kDataOutside ? 1u : 2u) << c.name;
    EXPECT_EQ(chain.end, c.end) << c.name;
    EXPECT_EQ(chain.end_offset, c.end_offset) << c.name;
    if (c.end == PayloadChainEnd::kDataOutside) {
      EXPECT_EQ(chain.end_name, "B.SHR");
    }
  }
}

// A chain may run backwards through the file; only a header reached a second time is a loop.
TEST(PayloadChainWalk, AChainThatTurnsBackEndsOnlyWhereItComesBackToAHeader) {
  // The chain runs 100, 700, 400 and then to third_next. The loops come back to the second and
  // third header, so comparing with the first alone would not find them.
  static const struct {
    const char* name;
    std::uint32_t third_next;
    PayloadChainEnd end;
    std::size_t entries;
  } kCases[] = {
      {"back to the start of the file", 0, PayloadChainEnd::kComplete, 3},
      {"back to the second header", 700, PayloadChainEnd::kLoop, 3},
      {"back to the third header itself", 400, PayloadChainEnd::kLoop, 3},
  };
  for (const auto& c : kCases) {
    FileBytes file;
    file.bytes.resize(1000);
    file.Place(100, Entry("A.CFG", 700));
    file.Place(700, Entry("B.SHR", 400));
    file.Place(400, Entry("C.TXT", c.third_next));
    const PayloadChain chain = file.Walk(100);
    EXPECT_EQ(chain.end, c.end) << c.name;
    EXPECT_EQ(chain.entries.size(), c.entries) << c.name;
    if (c.end == PayloadChainEnd::kLoop) {
      EXPECT_EQ(chain.end_offset, c.third_next) << c.name;
    }
  }
}

// Headers one byte apart, each pointing to the next, never loop but overlap: the walk ends after as
// many headers as the file could hold side by side.
TEST(PayloadChainWalk, OverlappingHeadersEndTheWalkAtTheFilesCapacity) {
  // 562 bytes have room for two headers of 276, so the walk must give up after two entries. The
  // vector supplies only the size; the reader makes up a header for whatever offset it is asked
  // for.
  std::vector<std::uint8_t> bytes(2 * kPayloadEntryHeaderBytes + 10, 0);
  const PayloadChain chain =
      WalkPayloadChain(bytes.size(), 1, [&](std::uint32_t offset, std::span<std::uint8_t> out) {
        const auto header = EncodePayloadEntry(Entry("X", offset + 1));
        std::copy(header->begin(), header->end(), out.begin());
        return true;
      });
  EXPECT_EQ(chain.end, PayloadChainEnd::kTooManyHeaders);
  EXPECT_EQ(chain.entries.size(), 2u);
}

TEST(PayloadChainWalk, AnUnreadableHeaderEndsTheWalk) {
  // A header at 10 would fit into 1000 bytes, so the range check passes and the ending comes from
  // the failed read.
  const PayloadChain chain =
      WalkPayloadChain(1000, 10, [](std::uint32_t, std::span<std::uint8_t>) { return false; });
  EXPECT_EQ(chain.end, PayloadChainEnd::kUnreadable);
  EXPECT_TRUE(chain.entries.empty());
}

}  // namespace
}  // namespace formats
