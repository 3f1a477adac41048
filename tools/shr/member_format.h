#pragma once

// How members' names and sizes are written in listings and messages (their DOS facts:
// tools/common/dos_listing.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace shr {

// Packed size as a share of the original, "37.5%"; "-" for an empty original.
std::string PackedPercent(std::uint64_t packed_bytes, std::uint64_t original_bytes);

// A member name's CP437 characters in UTF-8, as a drive shows them on the host ("CAF\x90.TXT" is
// "CAFÉ.TXT"); control bytes stay, for tools::Escaped to write out.
std::string MemberNameText(std::string_view name);

}  // namespace shr
