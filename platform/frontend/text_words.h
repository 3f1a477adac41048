#pragma once

// Words of the host texts that name keys and machines (key scripts, options, profiles): ASCII case
// and drive letters.

#include <optional>
#include <string>
#include <string_view>

namespace platform::frontend {

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// "X" or "X:" as an upper-case drive letter.
std::optional<char> ParseDriveLetter(std::string_view text);

}  // namespace platform::frontend
