#pragma once

// The value forms the directive table speaks of, built on the token readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "install/script/settings.h"

namespace install {

struct ScriptRun;

using DirectiveValue = std::optional<std::string_view>;

// The value of a keyword that needs one; a keyword without value is a script error.
std::string_view RequiredValue(ScriptRun& run, DirectiveValue value);

// An "=" that must follow an option word, passed over; otherwise a script error.
std::string_view ExpectEquals(ScriptRun& run, std::string_view text);
// YES, NO, NEW or ASK (case ignored); none for another word.
std::optional<OverwriteMode> OverwriteWord(std::string_view word);

// The colour a colour keyword's value names: its first word, optionally "Bright" (adding 8) and
// then one of Black, Blue, Green, Cyan, Red, Magenta, Yellow, White, case ignored ("bright cyan"
// gives 11). None when the value names no colour; the directive interpreter reports that as a
// script error with the line.
std::optional<std::uint16_t> ParseColour(std::string_view value);

}  // namespace install
