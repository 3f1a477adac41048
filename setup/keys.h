#pragma once

// Keys of setup's menus: GetKey gives the character code, or the scan code shifted left by 8 for
// an extended key; in the menus the digit keys act as the keypad's arrows.

#include <cstdint>

#include "platform/keyboard/keyboard.h"

namespace setup {

inline constexpr std::uint16_t kKeyUp = 0x4800;
inline constexpr std::uint16_t kKeyDown = 0x5000;
inline constexpr std::uint16_t kKeyLeft = 0x4B00;
inline constexpr std::uint16_t kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyPageUp = 0x4900;
inline constexpr std::uint16_t kKeyPageDown = 0x5100;
inline constexpr std::uint16_t kKeyEnter = 13;
inline constexpr std::uint16_t kKeyEscape = 27;

// Waits for a key (BIOS keyboard service 00h).
std::uint16_t GetKey(platform::keyboard::Keyboard& keyboard);
// "8" Up, "2" Down, "4" Left, "6" Right, "9" PgUp, "3" PgDn; other keys unchanged.
std::uint16_t MenuKey(std::uint16_t key);

}  // namespace setup
