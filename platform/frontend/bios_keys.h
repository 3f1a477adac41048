#pragma once

// The keys of a PC keyboard as the BIOS reports them (ASCII byte and scan code, US layout), shared
// by the terminal's key decoder, the key-script parser and anything that names keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard/keyboard.h"

namespace platform::frontend {

// The keys that have no character of their own.
enum class ExtendedKey : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// The one modifier the BIOS tells apart for an extended key; with several held, Alt wins over
// Ctrl and Ctrl over Shift, as the BIOS does.
enum class Modifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };

keyboard::Key ExtendedKeyCode(ExtendedKey key, Modifier modifier);

// The key that types byte: printable ASCII with its scan code, control bytes as the Ctrl keys
// (0Dh Enter, 1Bh Esc, 09h Tab, 08h Backspace, 0Ah Ctrl-Enter), CP437 bytes from 80h with scan 0.
keyboard::Key KeyForCharacter(std::uint8_t byte);
// Alt and a letter or digit: ASCII 00h and the key's scan code; none for other characters.
std::optional<keyboard::Key> AltKeyForCharacter(std::uint8_t byte);

inline constexpr keyboard::Key kEnterKey{0x0D, 0x1C};
inline constexpr keyboard::Key kEscKey{0x1B, 0x01};
inline constexpr keyboard::Key kTabKey{0x09, 0x0F};
inline constexpr keyboard::Key kBackTabKey{0x00, 0x0F};
inline constexpr keyboard::Key kBackspaceKey{0x08, 0x0E};

// The key names of key scripts: Enter, Esc, Tab, BackTab, Backspace, Space, Up, Down, Left, Right,
// Home, End, PgUp, PgDn, Ins, Del, F1 to F12, ignoring case.
std::optional<keyboard::Key> KeyForName(std::string_view name);
// A readable name in CP437: the key-script name where there is one, "Ctrl-Left", "Alt-X",
// "Shift-F1", the character itself for a printable key, "Key 1234h" for anything else.
std::string KeyName(keyboard::Key key);

}  // namespace platform::frontend
