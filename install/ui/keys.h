#pragma once

// Reading a key, with Esc turned into the quit question wherever the user may leave. A plain key
// is its character code; an extended key (first byte 00h or E0h) has that byte in the low byte and
// its scan code in the high byte.

#include <cstdint>

namespace install {

class Screen;

namespace key {
inline constexpr std::uint16_t kBackspace = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kEnter = 0x0D;
inline constexpr std::uint16_t kEsc = 0x1B;
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kShiftTab = 0x0F00;
inline constexpr std::uint16_t kF1 = 0x3B00;
inline constexpr std::uint16_t kF2 = 0x3C00;
inline constexpr std::uint16_t kHome = 0x4700;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kPgUp = 0x4900;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kEnd = 0x4F00;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kPgDn = 0x5100;
inline constexpr std::uint16_t kIns = 0x5200;
inline constexpr std::uint16_t kDel = 0x5300;
// Answers are compared with the yes and no keys after setting this bit (lower case).
inline constexpr std::uint16_t kLowerCaseBit = 0x20;
}  // namespace key

// Whether Esc asks "Do you wish to quit (y/n)?" or is returned like any other key.
enum class Escape : std::uint8_t { kReturned, kAsksToQuit };

// Waits for one key (no echo). With Escape::kAsksToQuit an Esc shows the quit question over rows
// 20-24 (removed again before returning): the yes key ends the program through PlainExit; any
// other answer (an extended key taken whole) returns 0 with screen.quit_declined() set, and
// the caller draws again whatever it had there. quit_declined is cleared at the start of every call.
std::uint16_t ReadKey(Screen& screen, Escape escape);

}  // namespace install
