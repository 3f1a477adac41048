// The installer reads the entry chain through blocks of the program file: chains whose headers
// straddle the blocks, lie far apart or jump backwards read as a walk header by header reads them.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "formats/payload.h"
#include "install/payload.h"
#include "tests/install/core/payload_fixture.h"

namespace {

using install_test::Pattern;

class PayloadBlocksTest : public install_test::PayloadFixture {
 protected:
  // Writes entries of the given sizes, ENTRY0.DAT on, each a different pattern.
  void WriteSized(const std::vector<std::size_t>& sizes) {
    std::vector<mkdist::PlannedEntry> entries;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      contents_[Name(i)] = Pattern(sizes[i], static_cast<int>(i));
      entries.push_back(Entry(Name(i), contents_[Name(i)]));
    }
    WriteDistribution(std::move(entries));
  }

  static std::string Name(std::size_t i) { return "ENTRY" + std::to_string(i) + ".DAT"; }

  std::vector<std::uint8_t> ProgramBytes() const {
    std::ifstream file(program_host_path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // The chain as a walk reading each header on its own sees it.
  formats::PayloadChain HeaderByHeader() const {
    const std::vector<std::uint8_t> bytes = ProgramBytes();
    const auto trailer =
        formats::DecodePayloadTrailer(std::span<const std::uint8_t, formats::kPayloadTrailerBytes>(
            bytes.end() - formats::kPayloadTrailerBytes, formats::kPayloadTrailerBytes));
    EXPECT_TRUE(trailer.has_value());
    return formats::WalkPayloadChain(bytes.size(), trailer ? trailer->first_entry_offset : 0,
                                     [&](std::uint32_t offset, std::span<std::uint8_t> header) {
                                       std::copy_n(bytes.begin() + offset, header.size(), header.begin());
                                       return true;
                                     });
  }

  // Every entry of that walk opens from the payload with its own bytes; every other is not found.
  void ExpectTheInstallerReadsTheSameChain() {
    const formats::PayloadChain reference = HeaderByHeader();
    std::map<std::string, bool> in_chain;
    for (const formats::PayloadEntry& entry : reference.entries) in_chain[entry.name] = true;
    for (const auto& [name, bytes] : contents_) {
      const auto file = Open("A:\\" + name);
      if (!in_chain.count(name)) {
        EXPECT_EQ(file, nullptr) << name << ": not in the chain";
        continue;
      }
      ASSERT_NE(file, nullptr) << name;
      EXPECT_EQ(file->handle, -1) << name << ": a payload entry";
      EXPECT_EQ(ReadAll(*file), bytes) << name;
    }
  }

  // The header offsets of the entries, in file order.
  std::vector<std::uint32_t> Headers() const {
    std::vector<std::uint32_t> offsets;
    for (const formats::PayloadEntry& entry : HeaderByHeader().entries)
      offsets.push_back(entry.header_offset);
    return offsets;
  }

  std::size_t FirstOffsetField() const { return ProgramBytes().size() - formats::kPayloadTrailerBytes + 8; }

  std::map<std::string, std::string> contents_;
};

// Entry sizes that are no divisor of the block put headers across block ends again and again;
// the large entries put headers further apart than a block.
TEST_F(PayloadBlocksTest, HeadersAcrossBlockEndsAndFarApart) {
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < 700; ++i) sizes.push_back(i % 97 == 0 ? 70000 + i : (i * 37) % 613);
  WriteSized(sizes);
  ASSERT_EQ(HeaderByHeader().entries.size(), sizes.size());
  ExpectTheInstallerReadsTheSameChain();
}

TEST_F(PayloadBlocksTest, AChainThatJumpsBackwards) {
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;
  };
  static const Case kCases[] = {
      {"within a block", {10, 20, 30, 40}},
      {"further back than a block", {70000, 70000, 70000, 40}},
  };
  for (const Case& c : kCases) {
    contents_.clear();
    WriteSized(c.sizes);
    const std::vector<std::uint32_t> headers = Headers();
    ASSERT_EQ(headers.size(), 4u) << c.what;
    // File order 0 1 2 3, chain order 2 0 3 1.
    PatchProgram(FirstOffsetField(), headers[2]);
    PatchProgram(headers[2], headers[0]);
    PatchProgram(headers[0], headers[3]);
    PatchProgram(headers[3], headers[1]);
    PatchProgram(headers[1], 0);
    ASSERT_EQ(HeaderByHeader().entries.size(), 4u) << c.what;
    ExpectTheInstallerReadsTheSameChain();
    // Backwards into a header seen before is a loop: the entries before it stay, the rest are lost.
    contents_.clear();
    WriteSized(c.sizes);
    PatchProgram(headers[1], headers[0]);
    EXPECT_EQ(HeaderByHeader().end, formats::PayloadChainEnd::kLoop) << c.what;
    ExpectTheInstallerReadsTheSameChain();
  }
}

// Lookups walk the chain only as far as they need and go on from there: names looked up in another
// order than the chain's, while an open entry is read in between (its reads move the shared
// handle), find the same entries as one walk; a name the chain lacks walks it to its end.
TEST_F(PayloadBlocksTest, LookupsInAnyOrderBetweenReadsFindWhatOneWalkFinds) {
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < 400; ++i) sizes.push_back(i % 61 == 0 ? 70000 + i : (i * 53) % 701);
  WriteSized(sizes);
  const auto first = Open("A:\\" + Name(0));
  ASSERT_NE(first, nullptr);
  std::string first_read = Read(*first, 5);
  static const std::size_t kLookups[] = {200, 7, 399, 150, 1};
  for (const std::size_t i : kLookups) {
    const auto file = Open("A:\\" + Name(i));
    ASSERT_NE(file, nullptr) << Name(i);
    first_read += Read(*first, 3);
    EXPECT_EQ(ReadAll(*file), contents_[Name(i)]) << Name(i);
  }
  EXPECT_EQ(Open("A:\\MISSING.DAT"), nullptr);
  first_read += ReadAll(*first);
  EXPECT_EQ(first_read, contents_[Name(0)]);
  ExpectTheInstallerReadsTheSameChain();
}

}  // namespace
