/*
 * Makes text printable on one line by writing control characters as \xNN, one for each byte, and
 * copying everything else unchanged.
 */
#include "tools/common/escaped_text.h"

#include <cstdio>

#include "platform/text/cp437.h"

namespace tools {

namespace {

bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void AppendEscaped(std::string& escaped, std::string_view bytes) {
  for (const char c : bytes) {
    char code[5];
    // Without the cast a negative char would be sign-extended and print more than two digits; code
    // holds exactly four characters and the terminator.
    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
    escaped += code;
  }
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // A host name's characters in UTF-8 stay whole: their continuation bytes are no C1 controls.
    const std::optional<platform::text::Utf8Sequence> sequence = platform::text::DecodeUtf8(text.substr(at));
    if (sequence && sequence->length > 1) {
      const std::string_view character = text.substr(at, sequence->length);
      // A control character encoded in UTF-8 is escaped as a whole: U+0085 becomes \xC2\x85.
      if (IsControl(sequence->code_point)) {
        AppendEscaped(escaped, character);
      } else {
        escaped += character;
      }
      at += sequence->length;
      continue;
    }
    // ASCII and bytes that do not decode come here and are judged singly, so a stray 0x85 is
    // escaped too.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsControl(byte)) {
      AppendEscaped(escaped, text.substr(at, 1));
    } else {
      escaped += text[at];
    }
    ++at;
  }
  return escaped;
}

}  // namespace tools
