/*
 * Changes case byte by byte through the C library, and builds a comparison and a drive letter
 * parser on that.
 */
#include "platform/frontend/text_words.h"

#include <cctype>

namespace platform::frontend {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  // The cast matters where char is signed: bytes from 80h up would be negative, which tolower does
  // not accept.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return AsciiLower(a) == AsciiLower(b);
}

std::optional<char> ParseDriveLetter(std::string_view text) {
  // Both "c" and "C:" give 'C', while an empty text, ":" and "C:x" give none.
  if (text.size() == 2 && text[1] == ':') text.remove_suffix(1);
  if (text.size() != 1 || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

}  // namespace platform::frontend
