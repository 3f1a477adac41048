/*
 * Translates between BIOS key codes (ASCII byte plus scan code), characters and key names, using
 * constant tables only. Going to a code, a character or name is looked up and yields the ASCII and
 * scan pair; going to a name, KeyName tries the named character keys, then the extended keys by
 * scan code, then the ASCII byte, and ends with a hexadecimal form. Both directions read the same
 * tables, so a changed row affects parsing and naming alike. Nothing is modified at run time, so
 * calls may come in any order.
 */
#include "platform/frontend/bios_keys.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "platform/frontend/text_words.h"

namespace platform::frontend {

namespace {

// One key's name and its scan code under each modifier; the ASCII byte that goes with these codes
// is 00h.
struct ExtendedKeyScans {
  const char* name;
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by ExtendedKey. Shift does not change the scan code of the cursor keys.
constexpr std::array<ExtendedKeyScans, 22> kExtendedKeys = {{
    {"Up", 0x48, 0x48, 0x8D, 0x98},    {"Down", 0x50, 0x50, 0x91, 0xA0}, {"Left", 0x4B, 0x4B, 0x73, 0x9B},
    {"Right", 0x4D, 0x4D, 0x74, 0x9D}, {"Home", 0x47, 0x47, 0x77, 0x97}, {"End", 0x4F, 0x4F, 0x75, 0x9F},
    {"PgUp", 0x49, 0x49, 0x84, 0x99},  {"PgDn", 0x51, 0x51, 0x76, 0xA1}, {"Ins", 0x52, 0x52, 0x92, 0xA2},
    {"Del", 0x53, 0x53, 0x93, 0xA3},   {"F1", 0x3B, 0x54, 0x5E, 0x68},   {"F2", 0x3C, 0x55, 0x5F, 0x69},
    {"F3", 0x3D, 0x56, 0x60, 0x6A},    {"F4", 0x3E, 0x57, 0x61, 0x6B},   {"F5", 0x3F, 0x58, 0x62, 0x6C},
    {"F6", 0x40, 0x59, 0x63, 0x6D},    {"F7", 0x41, 0x5A, 0x64, 0x6E},   {"F8", 0x42, 0x5B, 0x65, 0x6F},
    {"F9", 0x43, 0x5C, 0x66, 0x70},    {"F10", 0x44, 0x5D, 0x67, 0x71},  {"F11", 0x85, 0x87, 0x89, 0x8B},
    {"F12", 0x86, 0x88, 0x8A, 0x8C},
}};

// Scan codes of the printable ASCII characters 20h-7Eh on a US keyboard.
constexpr std::array<std::uint8_t, 95> kPrintableScans = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// Alt with a digit has scan codes of its own (78h for 1 up to 81h for 0).
std::uint8_t AltDigitScan(std::uint8_t digit) {
  // 0 comes after 9, as on the keyboard's digit row, so '9' gives 80h and '0' gives 81h. The
  // argument must be an ASCII digit.
  return digit == '0' ? 0x81 : static_cast<std::uint8_t>(0x78 + (digit - '1'));
}

struct NamedKey {
  const char* name;
  keyboard::Key key;
};

// Searched by name in KeyForName and by key in KeyName, so the spelling here is both what is
// accepted and what is shown.
constexpr std::array<NamedKey, 6> kCharacterKeyNames = {{
    {"Enter", kEnterKey},
    {"Esc", kEscKey},
    {"Tab", kTabKey},
    {"BackTab", kBackTabKey},
    {"Backspace", kBackspaceKey},
    {"Space", {0x20, 0x39}},
}};

// Finds the name for a scan code whose ASCII byte carries no character; an empty string means no
// match.
std::string ExtendedKeyName(std::uint8_t scan) {
  for (const ExtendedKeyScans& entry : kExtendedKeys) {
    // Plain is tested before shift, so a cursor key, whose two codes are equal, is named without
    // "Shift-": 48h is "Up", while 54h is "Shift-F1".
    if (entry.plain == scan) return entry.name;
    if (entry.shift == scan) return std::string("Shift-") + entry.name;
    if (entry.ctrl == scan) return std::string("Ctrl-") + entry.name;
    if (entry.alt == scan) return std::string("Alt-") + entry.name;
  }
  for (std::uint8_t c = '0'; c <= '9'; ++c) {
    if (AltDigitScan(c) == scan) return std::string("Alt-") + static_cast<char>(c);
  }
  // Capitals are enough, since a small letter has the same scan code: 2Dh gives "Alt-X".
  for (std::uint8_t c = 'A'; c <= 'Z'; ++c) {
    if (kPrintableScans[c - 0x20] == scan) return std::string("Alt-") + static_cast<char>(c);
  }
  return {};
}

}  // namespace

keyboard::Key ExtendedKeyCode(ExtendedKey key, Modifier modifier) {
  // The enumerator is the table index with no range check, so key must be a declared one.
  const ExtendedKeyScans& scans = kExtendedKeys[static_cast<std::size_t>(key)];
  switch (modifier) {
    case Modifier::kShift:
      return {0x00, scans.shift};
    case Modifier::kCtrl:
      return {0x00, scans.ctrl};
    case Modifier::kAlt:
      return {0x00, scans.alt};
    case Modifier::kNone:
      break;
  }
  return {0x00, scans.plain};
}

keyboard::Key KeyForCharacter(std::uint8_t byte) {
  // Control bytes with a key of their own come first. The letter rule below would give 0Dh the
  // scan code of M and 08h that of H.
  switch (byte) {
    case 0x08:
      return kBackspaceKey;
    case 0x09:
      return kTabKey;
    case 0x0A:
      return {0x0A, 0x1C};
    case 0x0D:
      return kEnterKey;
    case 0x1B:
      return kEscKey;
    case 0x00:
      return {0x00, 0x03};  // Ctrl-@ is Ctrl-2
    case 0x1C:
      return {0x1C, 0x2B};
    case 0x1D:
      return {0x1D, 0x1B};
    case 0x1E:
      return {0x1E, 0x07};
    case 0x1F:
      return {0x1F, 0x0C};
    default:
      break;
  }
  // 01h to 1Ah map to A to Z: 03h becomes 'C', whose table entry is 2Eh.
  if (byte < 0x20) return {byte, kPrintableScans['A' + byte - 1 - 0x20]};  // Ctrl and a letter
  if (byte < 0x7F) return {byte, kPrintableScans[byte - 0x20]};
  // The result carries ASCII 08h, not 7Fh.
  if (byte == 0x7F) return kBackspaceKey;
  return {byte, 0x00};
}

std::optional<keyboard::Key> AltKeyForCharacter(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') return keyboard::Key{0x00, AltDigitScan(byte)};
  // Either case works, as both halves of the table agree: 'x' and 'X' give 2Dh.
  if (std::isalpha(byte) != 0) return keyboard::Key{0x00, kPrintableScans[byte - 0x20]};
  return std::nullopt;
}

// The whole name must match, so a modified form that KeyName produces, such as "Ctrl-Left", yields
// nullopt.
std::optional<keyboard::Key> KeyForName(std::string_view name) {
  for (const NamedKey& entry : kCharacterKeyNames) {
    if (EqualIgnoringCase(name, entry.name)) return entry.key;
  }
  for (std::size_t i = 0; i < kExtendedKeys.size(); ++i) {
    if (EqualIgnoringCase(name, kExtendedKeys[i].name)) {
      // The row number converts straight to ExtendedKey, which relies on the table and the enum
      // having the same order.
      return ExtendedKeyCode(static_cast<ExtendedKey>(i), Modifier::kNone);
    }
  }
  return std::nullopt;
}

std::string KeyName(keyboard::Key key) {
  // Must precede the ASCII tests, or Enter would come out as "Ctrl-M" and Tab as "Ctrl-I".
  for (const NamedKey& entry : kCharacterKeyNames) {
    if (entry.key == key) return entry.name;
  }
  // E0h is both a prefix for the extended keys and a CP437 character; a nonzero scan code decides.
  // E0h with 48h is "Up", E0h with 00h is the character itself. A scan code without a name falls
  // through to the hexadecimal form.
  if (key.ascii == 0x00 || (key.ascii == 0xE0 && key.scan != 0)) {
    if (std::string name = ExtendedKeyName(key.scan); !name.empty()) return name;
  } else if (key.ascii > 0x20 && key.ascii != 0x7F) {
    return std::string(1, static_cast<char>(key.ascii));  // CP437, as the screen shows it
  } else if (key.ascii >= 0x01 && key.ascii <= 0x1A) {
    // Only the ASCII byte counts here, so 0Ah with scan code 1Ch is named "Ctrl-J".
    return std::string("Ctrl-") + static_cast<char>('A' + key.ascii - 1);
  }
  char text[16];
  std::snprintf(text, sizeof text, "Key %04Xh", key.code());
  return text;
}

}  // namespace platform::frontend
