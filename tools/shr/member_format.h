#pragma once

// How members' facts are written in listings.

#include <cstdint>
#include <string>

namespace shr {

// Packed size as a share of the original, "37.5%"; "-" for an empty original.
std::string PackedPercent(std::uint64_t packed_bytes, std::uint64_t original_bytes);
// "RHSA" with "-" for each attribute not set.
std::string AttributeLetters(std::uint32_t attributes);
// "1994-05-17 12:30:08" from the packed DOS date and time, as stored (no check of the values).
std::string DateAndTime(std::uint16_t date, std::uint16_t time);

}  // namespace shr
