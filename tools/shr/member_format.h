#pragma once

// How members' sizes are written in listings (their DOS facts: tools/common/dos_listing.h).

#include <cstdint>
#include <string>

namespace shr {

// Packed size as a share of the original, "37.5%"; "-" for an empty original.
std::string PackedPercent(std::uint64_t packed_bytes, std::uint64_t original_bytes);

}  // namespace shr
