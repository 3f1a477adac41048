#pragma once

// mkdist's view of a distribution file's entries; the layout itself is formats/payload.h.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "formats/payload.h"
#include "platform/dos/types.h"

namespace mkdist {

// The largest distribution file: every offset is a 32-bit number.
inline constexpr std::uint64_t kMaxDistributionBytes = 0xFFFFFFFFu;

struct EntryInfo {
  std::string name;  // at most 255 bytes
  std::uint16_t attributes = 0;
  platform::dos::PackedDateTime stamp;
  std::uint32_t size = 0;
  std::uint32_t header_offset = 0;
  std::uint32_t data_offset() const {
    return header_offset + static_cast<std::uint32_t>(formats::kPayloadEntryHeaderBytes);
  }
};

// None when the name does not fit the header (255 characters at most).
std::optional<formats::PayloadEntryHeaderBytes> EncodeEntryHeader(const EntryInfo& entry,
                                                                  std::uint32_t next_header_offset);

// The entries of an existing distribution file in chain order. error is empty when the trailer
// and the whole chain are sound; otherwise it says what is wrong, and entries holds those read
// before the damage (a loop, a header or data outside the file).
struct Directory {
  std::vector<EntryInfo> entries;
  std::string error;
};
Directory ReadDirectory(std::FILE* file);

}  // namespace mkdist
