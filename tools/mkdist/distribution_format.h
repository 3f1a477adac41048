#pragma once

// The bytes of a distribution file: the program image, then the payload entries (a 276-byte
// header and the entry's data each), then the 16-byte trailer. All integers little-endian.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "install/payload.h"
#include "platform/dos/types.h"

namespace mkdist {

using HeaderBytes = std::array<std::uint8_t, install::kPayloadEntryHeaderBytes>;
using TrailerBytes = std::array<std::uint8_t, install::kPayloadTrailerBytes>;

// The largest distribution file: every offset is a 32-bit number.
inline constexpr std::uint64_t kMaxDistributionBytes = 0xFFFFFFFFu;

struct EntryInfo {
  std::string name;  // at most 255 bytes
  std::uint16_t attributes = 0;
  platform::dos::PackedDateTime stamp;
  std::uint32_t size = 0;
  std::uint32_t header_offset = 0;
  std::uint32_t data_offset() const {
    return header_offset + static_cast<std::uint32_t>(install::kPayloadEntryHeaderBytes);
  }
};

HeaderBytes EncodeEntryHeader(const EntryInfo& entry, std::uint32_t next_header_offset);
TrailerBytes EncodeTrailer(std::uint32_t first_header_offset, std::uint32_t second_header_offset);

// The entries of an existing distribution file in chain order. error is empty when the trailer
// and the whole chain are sound; otherwise it says what is wrong, and entries holds those read
// before the damage (a loop, a header or data outside the file).
struct Directory {
  std::vector<EntryInfo> entries;
  std::string error;
};
Directory ReadDirectory(std::FILE* file);

}  // namespace mkdist
