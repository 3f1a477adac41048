/*
 * Checks ParseKeyScript, which turns the text of a key script into a list of keystrokes, waits and
 * disk actions. One table pairs valid texts with the exact items expected, in order, and the other
 * pairs faulty texts with the exact message. A valid script must leave the error empty, and a
 * faulty one must leave the items empty.
 */
#include "platform/frontend/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::frontend {
namespace {

// The low byte goes first and the high byte second: 0x1E61 becomes {0x61, 0x1E}, the character 'a'
// and its scan code. The CP437 characters é and ╔ are expected with scan code 0.
keyboard::Key K(std::uint16_t code) {
  return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}

// A comment line is dropped before its brackets count, so the unclosed <oops is no error.
TEST(KeyScript, ItemsOfValidScripts) {
  static const struct {
    const char* name;
    std::string text;
    std::vector<ScriptItem> items;
  } kCases[] = {
      {"plain text", "ab", {K(0x1E61), K(0x3062)}},
      {"named keys", "<Enter><esc><F10><BackTab>", {K(0x1C0D), K(0x011B), K(0x4400), K(0x0F00)}},
      {"names ignore case", "<PGDN><pgup><sPaCe>", {K(0x5100), K(0x4900), K(0x3920)}},
      {"literal lt", "<lt>x>", {K(0x333C), K(0x2D78), K(0x343E)}},
      {"wait", "<wait 250>y", {ScriptWait{250}, K(0x1579)}},
      {"blanks inside brackets", "< wait   40 >< Enter >", {ScriptWait{40}, K(0x1C0D)}},
      {"swap", "<swap a>", {ScriptSwap{'A'}}},
      {"swap with colon", "<swap B:>", {ScriptSwap{'B'}}},
      {"disk", "<disk A 2>", {ScriptDisk{'A', 2}}},
      {"line breaks are ignored", "a\nb\r\nc\n", {K(0x1E61), K(0x3062), K(0x2E63)}},
      {"comment lines", "# a comment <oops\na\n#\nb", {K(0x1E61), K(0x3062)}},
      {"hash inside a line is typed", "a#", {K(0x1E61), K(0x0423)}},
      {"spaces and tabs are typed", " \t", {K(0x3920), K(0x0F09)}},
      {"UTF-8 becomes CP437", "é╔", {K(0x0082), K(0x00C9)}},
      {"a byte that is not UTF-8 is CP437", "\x82", {K(0x0082)}},
      {"empty", "", {}},
      {"only comments", "#x\n#y", {}},
  };
  for (const auto& c : kCases) {
    const KeyScript script = ParseKeyScript(c.text);
    EXPECT_EQ(script.error, "") << c.name;
    EXPECT_EQ(script.items, c.items) << c.name;
  }
}

TEST(KeyScript, ErrorsNameTheLineAndTheFault) {
  static const struct {
    std::string text;
    std::string error;
  } kCases[] = {
      {"<Entr>", "line 1: unknown key <Entr>"},
      {"ok\n\n<F13>", "line 3: unknown key <F13>"},
      {"a < b", "line 1: '<' without '>' (write <lt> for a literal '<')"},
      {"<Enter\n>", "line 1: '<' without '>' (write <lt> for a literal '<')"},
      {"<>", "line 1: unknown key <>"},
      {"<wait>", "line 1: <wait N> needs a number of milliseconds"},
      {"<wait -5>", "line 1: <wait N> needs a number of milliseconds"},
      {"<wait 5s>", "line 1: <wait N> needs a number of milliseconds"},
      {"<wait 99999999999>", "line 1: <wait N> needs a number of milliseconds"},
      {"<swap>", "line 1: <swap A> needs a drive letter"},
      {"<swap AB>", "line 1: <swap A> needs a drive letter"},
      {"<disk A>", "line 1: <disk A N> needs a drive letter and a disk number from 1"},
      {"<disk A 0>", "line 1: <disk A N> needs a drive letter and a disk number from 1"},
      {"<disk 1 2>", "line 1: <disk A N> needs a drive letter and a disk number from 1"},
      {"x€", "line 1: '€' is not a CP437 character"},
  };
  for (const auto& c : kCases) {
    const KeyScript script = ParseKeyScript(c.text);
    EXPECT_EQ(script.error, c.error) << c.text;
    // One fault discards the whole script: "ok" parses as two keys, yet the bad <F13> after it
    // leaves no items.
    EXPECT_TRUE(script.items.empty()) << c.text;
  }
}

}  // namespace
}  // namespace platform::frontend
