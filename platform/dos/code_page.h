#pragma once

// Host names are UTF-8; DOS names are CP437 bytes. Only names cross this border, so only the
// printable characters of the code page are mapped.

#include <optional>
#include <string>
#include <string_view>

namespace platform::dos {

// None when a character has no CP437 form (or the text is not valid UTF-8).
std::optional<std::string> Utf8ToCp437(std::string_view utf8);
// Every character without a CP437 form (and every malformed byte) becomes replacement.
std::string Utf8ToCp437(std::string_view utf8, char replacement);
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace platform::dos
