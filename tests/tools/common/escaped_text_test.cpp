// Names on their way to a terminal: no control byte may pass as itself.
#include "tools/common/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes 80 to 9F are escaped when they stand alone but stay inside a UTF-8 character, as 89 does
// in C3 89. C2 9B is well-formed UTF-8 for the control character U+009B, so both of its bytes are
// escaped. In a cut sequence the lead byte stays and the stray 82 is escaped.
TEST(EscapedTextTest, ControlBytesAreWrittenAsHexAndTheRestStays) {
  static const struct {
    std::string text;
    std::string escaped;
  } kCases[] = {
      {"README.TXT", "README.TXT"},
      {"SUB\\FILE.TXT", "SUB\\FILE.TXT"},
      {"\x1B[2J\x1B]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {"A\rB\nC\tD", "A\\x0DB\\x0AC\\x09D"},
      {std::string("NUL\0X", 5), "NUL\\x00X"},
      {"\x7F\x80\x9B\x9F", "\\x7F\\x80\\x9B\\x9F"},
      {"\xA0\xE9\xFF", "\xA0\xE9\xFF"},
      {"\xC3\x89"
       "clair \xE2\x82\xAC.txt",
       "\xC3\x89"
       "clair \xE2\x82\xAC.txt"},
      {"CSI \xC2\x9B"
       "2J",
       "CSI \\xC2\\x9B2J"},
      {"cut \xC3", "cut \xC3"},
      {"cut \xE2\x82", "cut \xE2\\x82"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(tools::Escaped(c.text), c.escaped) << c.escaped;
}

}  // namespace
