/*
 * Checks the conversions between characters, extended keys, key names and 16-bit key codes, which
 * hold the scan code in the high byte and the character in the low byte. The tests walk tables of
 * inputs and expected results, and a failure prints the row it came from. Names are checked in
 * both directions, from text to key and from key to text.
 */
#include "platform/frontend/bios_keys.h"

#include <gtest/gtest.h>

namespace platform::frontend {
namespace {

TEST(BiosKeys, CharactersTypeWithTheirScanCodes) {
  static const struct {
    std::uint8_t byte;
    // Control characters share the scan code of their letter: 'a' is 1E61h and 01h is 1E01h. 7Fh
    // gives the same Backspace code as 08h, and 82h, which has no key of its own here, gets scan
    // code 0.
    std::uint16_t code;
  } kCases[] = {
      {'a', 0x1E61},  {'A', 0x1E41},  {'z', 0x2C7A},  {'1', 0x0231},  {'!', 0x0221},  {'0', 0x0B30},
      {' ', 0x3920},  {'<', 0x333C},  {'~', 0x297E},  {'\\', 0x2B5C}, {'\r', 0x1C0D}, {0x1B, 0x011B},
      {'\t', 0x0F09}, {0x08, 0x0E08}, {0x7F, 0x0E08}, {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x82, 0x0082},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(KeyForCharacter(c.byte).code(), c.code) << "byte " << std::hex << int{c.byte};
  }
}

TEST(BiosKeys, ModifiersOfExtendedKeys) {
  static const struct {
    ExtendedKey key;
    Modifier modifier;
    // The modifier changes the scan code while the character stays 0. Shift leaves Left at 4B00h
    // but moves F1 from 3B00h to 5400h.
    std::uint16_t code;
  } kCases[] = {
      {ExtendedKey::kLeft, Modifier::kNone, 0x4B00}, {ExtendedKey::kLeft, Modifier::kShift, 0x4B00},
      {ExtendedKey::kLeft, Modifier::kCtrl, 0x7300}, {ExtendedKey::kLeft, Modifier::kAlt, 0x9B00},
      {ExtendedKey::kF1, Modifier::kShift, 0x5400},  {ExtendedKey::kF4, Modifier::kCtrl, 0x6100},
      {ExtendedKey::kF10, Modifier::kAlt, 0x7100},   {ExtendedKey::kF12, Modifier::kNone, 0x8600},
      {ExtendedKey::kF11, Modifier::kCtrl, 0x8900},  {ExtendedKey::kPgUp, Modifier::kCtrl, 0x8400},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ExtendedKeyCode(c.key, c.modifier).code(), c.code)
        << "key " << int(c.key) << " modifier " << int(c.modifier);
  }
}

TEST(BiosKeys, ScriptNamesIgnoreCaseAndNameKeysBack) {
  static const struct {
    const char* name;
    std::uint16_t code;
  } kCases[] = {
      {"Enter", 0x1C0D}, {"Esc", 0x011B}, {"Tab", 0x0F09},  {"BackTab", 0x0F00}, {"Backspace", 0x0E08},
      {"Space", 0x3920}, {"Up", 0x4800},  {"Down", 0x5000}, {"Left", 0x4B00},    {"Right", 0x4D00},
      {"Home", 0x4700},  {"End", 0x4F00}, {"PgUp", 0x4900}, {"PgDn", 0x5100},    {"Ins", 0x5200},
      {"Del", 0x5300},   {"F1", 0x3B00},  {"F10", 0x4400},  {"F11", 0x8500},     {"F12", 0x8600},
  };
  for (const auto& c : kCases) {
    const auto key = KeyForName(c.name);
    // An assertion, because the next lines dereference the optional.
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->code(), c.code) << c.name;
    EXPECT_EQ(KeyName(*key), c.name);
    std::string upper = c.name;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(KeyForName(upper), key) << upper;
  }
  EXPECT_EQ(KeyForName("Entr"), std::nullopt);
  EXPECT_EQ(KeyForName(""), std::nullopt);
}

TEST(BiosKeys, NamesOfOtherKeys) {
  static const struct {
    // The braces give the character first and the scan code second, so {0x00, 0x73} is code 7300h.
    // A character of E0h with scan code 48h is still named Up, and a code without a name falls
    // back to its hex value.
    keyboard::Key key;
    const char* name;
  } kCases[] = {
      {{'q', 0x10}, "q"},         {{0x00, 0x73}, "Ctrl-Left"}, {{0x00, 0x61}, "Ctrl-F4"},
      {{0x00, 0x54}, "Shift-F1"}, {{0x00, 0x2D}, "Alt-X"},     {{0x00, 0x78}, "Alt-1"},
      {{0x03, 0x2E}, "Ctrl-C"},   {{0x00, 0xFE}, "Key FE00h"}, {{0xE0, 0x48}, "Up"},
      {{0x82, 0x00}, "\x82"},
  };
  for (const auto& c : kCases) EXPECT_EQ(KeyName(c.key), c.name) << std::hex << c.key.code();
}

}  // namespace
}  // namespace platform::frontend
