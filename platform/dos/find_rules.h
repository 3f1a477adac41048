#pragma once

// DOS's rules for find first / find next: names compared in their 11-character directory form,
// where '?' matches any character (the padding too) and '*' fills the rest of its part with '?';
// hidden, system and directory entries only when the search asks for them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::dos {

// "README.TXT" -> "README  TXT"; "A*.?" -> "A????????  "; "." and ".." keep their dots.
std::array<char, 11> DirectoryForm(std::string_view name);
// Both as DOS names (upper case); so "*.*" matches a name without a dot and "*" only such names.
bool MatchesPattern(std::string_view pattern, std::string_view name);
// Whether an entry with these attributes is found by a search with this mask (08h aside).
bool MatchesAttributes(std::uint8_t mask, std::uint8_t attributes);
// A volume label as find first reports it: 8.3 form, "INSTALLDISK" -> "INSTALLD.ISK".
std::string LabelAsName(std::string_view label);

}  // namespace platform::dos
