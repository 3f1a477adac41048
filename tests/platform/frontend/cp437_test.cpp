/*
 * Checks the CP437 tables in both directions and the UTF-8 decoder and encoder beneath them.
 * Single glyphs are compared first, then the whole byte range is sent to Unicode and back, and
 * then strings are converted for the screen and for host output. The UTF-8 tests tell apart
 * complete, incomplete and malformed input.
 */
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace platform::frontend {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeTheTopHalfAndTheEdges) {
  static const struct {
    std::uint8_t byte;
    char32_t glyph;
  } kCases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x04, U'\u2666'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x10, U'\u25BA'}, {0x18, U'\u2191'}, {0x1A, U'\u2192'}, {0x1F, U'\u25BC'}, {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(text::Cp437Glyph(c.byte), c.glyph) << "byte " << std::hex << int{c.byte};
  }
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shows as a space, the glyph of 20h, and would count as a repeat.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = text::Cp437Glyph(static_cast<std::uint8_t>(byte));
    // insert().second is false when the glyph is already in the set, so two bytes sharing a glyph
    // fail here.
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
    // Typed text gives back the byte, except that control glyphs type as the control bytes they
    // stand for only through their ASCII code.
    if (byte >= 0x20) {
      EXPECT_EQ(text::UnicodeToCp437(glyph), byte) << "byte " << byte;
    }
  }
  EXPECT_EQ(text::UnicodeToCp437(U'\u263A'), 0x01);
  // A tab character maps to 09h through its ASCII code, while the smiling face above maps to 01h
  // through its glyph.
  EXPECT_EQ(text::UnicodeToCp437(U'\t'), 0x09);
  EXPECT_EQ(text::UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in CP437
}

TEST(Cp437, ScreenBytesBecomeUtf8) {
  EXPECT_EQ(text::Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
  // The length of 3 is given because a plain literal would end at the NUL. Byte 0 becomes a space
  // in the output.
  EXPECT_EQ(text::Cp437ToUtf8(std::string("a\0\x82", 3)), "a é");
}

TEST(Cp437, HostTextHasItsControlBytesEscaped) {
  static const struct {
    std::string_view bytes;
    // Bytes below 20h and 7Fh turn into a visible \xNN with two hex digits, so 1Fh becomes four
    // characters. Bytes from 80h up are converted to UTF-8 instead.
    std::string_view host;
  } kCases[] = {
      {"C:\\APP\\README.TXT", "C:\\APP\\README.TXT"},
      {std::string_view("A\0B", 3), "A\\x00B"},
      {"\x1B]0;x\x07", "\\x1B]0;x\\x07"},
      {"\x1F\x7F\x20", "\\x1F\\x7F "},
      {"\x82\x9B\xFF", "é¢\u00A0"},  // 9Bh is a cent sign here, not a terminal's CSI
  };
  for (const auto& row : kCases) EXPECT_EQ(text::Cp437ToEscapedUtf8(row.bytes), row.host) << row.bytes;
}

TEST(Utf8, DecodesSequencesAndRefusesMalformedOnes) {
  static const struct {
    const char* name;
    std::string bytes;
    // There are three outcomes: a sequence with its length in bytes, length 0 for a valid start
    // that needs more bytes, and nullopt for bytes that can never become valid. E2 95 is the
    // second kind, C3 41 the third.
    std::optional<text::Utf8Sequence> expected;
  } kCases[] = {
      {"ascii", "A", text::Utf8Sequence{U'A', 1}},
      {"two bytes", "\xC3\xA9x", text::Utf8Sequence{U'\u00E9', 2}},
      {"three bytes", "\xE2\x95\x94", text::Utf8Sequence{U'\u2554', 3}},
      {"four bytes", "\xF0\x9F\x98\x80", text::Utf8Sequence{U'\U0001F600', 4}},
      {"cut short", "\xE2\x95", text::Utf8Sequence{0, 0}},
      {"continuation first", "\x80", std::nullopt},
      {"overlong", "\xC0\x80", std::nullopt},
      {"overlong three", "\xE0\x80\x80", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"beyond Unicode", "\xF4\x90\x80\x80", std::nullopt},
      {"broken continuation", "\xC3\x41", std::nullopt},
  };
  for (const auto& c : kCases) {
    const auto decoded = text::DecodeUtf8(c.bytes);
    // Stops the test on a mismatch, so that inside the if below both optionals are known to hold a
    // value.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value()) << c.name;
    if (decoded) {
      EXPECT_EQ(decoded->code_point, c.expected->code_point) << c.name;
      EXPECT_EQ(decoded->length, c.expected->length) << c.name;
    }
  }
}

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  // The four characters take 1, 2, 3 and 4 bytes, so the expected string is 10 bytes long.
  for (const char32_t c : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) text::AppendUtf8(out, c);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace platform::frontend
