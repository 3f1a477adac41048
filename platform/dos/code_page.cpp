#include "platform/dos/code_page.h"

#include <cstdint>

#include "platform/text/cp437.h"

namespace platform::dos {

namespace {

// Names take ASCII as it is and the code page's upper half; the glyphs that stand for control
// bytes on the screen are no characters of a name.
std::optional<char> NameByte(char32_t code_point) {
  if (code_point < 0x80) return static_cast<char>(code_point);
  const std::optional<std::uint8_t> byte = text::UnicodeToCp437(code_point);
  if (!byte || *byte < 0x80) return std::nullopt;
  return static_cast<char>(*byte);
}

// The next character of utf8 at pos as a name byte, advancing pos past its sequence (one byte
// for a malformed or cut sequence); none when it has no CP437 form or is malformed.
std::optional<char> NextNameByte(std::string_view utf8, std::size_t& pos) {
  const std::optional<text::Utf8Sequence> sequence = text::DecodeUtf8(utf8.substr(pos));
  if (!sequence || sequence->length == 0) {
    ++pos;
    return std::nullopt;
  }
  pos += sequence->length;
  return NameByte(sequence->code_point);
}

}  // namespace

std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char> byte = NextNameByte(utf8, pos);
    if (!byte) return std::nullopt;
    out += *byte;
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8, char replacement) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) out += NextNameByte(utf8, pos).value_or(replacement);
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char byte : cp437) {
    const auto b = static_cast<std::uint8_t>(byte);
    text::AppendUtf8(out, b < 0x80 ? char32_t{b} : text::Cp437Glyph(b));
  }
  return out;
}

}  // namespace platform::dos
