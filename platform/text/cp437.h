#pragma once

// Code page 437 as Unicode, the one table of the platform: the screen's bytes are shown as the
// glyphs an IBM PC draws (including the graphics of 01h-1Fh and 7Fh), typed text comes back as
// CP437 bytes, and host file names cross into DOS names through it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// The glyph of a screen byte; 00h shows as a blank, as on the PC.
char32_t Cp437Glyph(std::uint8_t byte);
// The byte whose glyph is code_point (ASCII maps to itself, controls included); none when CP437
// has no such character.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
// The screen bytes as UTF-8 glyphs, one character per byte.
std::string Cp437ToUtf8(std::string_view bytes);
// Text on its way to the host's terminal, where a control byte must not move the cursor or clear
// the screen: each of 00h-1Fh and 7Fh as "\xNN" (upper-case hex), every other byte as its glyph.
std::string Cp437ToEscapedUtf8(std::string_view bytes);

// One UTF-8 sequence at the start of bytes: its code point and length. length 0: the bytes end
// inside a sequence that may still be completed; none: the first byte begins no valid sequence.
struct Utf8Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;
};
std::optional<Utf8Sequence> DecodeUtf8(std::string_view bytes);

}  // namespace platform::text
