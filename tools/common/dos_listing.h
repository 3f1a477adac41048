#pragma once

// How the tools write a file's DOS facts in their listings.

#include <cstdint>
#include <string>

namespace tools {

// "RHSA" with "-" for each attribute not set.
std::string AttributeLetters(std::uint16_t attributes);
// "1994-05-17" and "12:30:08" from the packed DOS date and time, as stored (no check of the values).
std::string DosDate(std::uint16_t date);
std::string DosTime(std::uint16_t time);

}  // namespace tools
