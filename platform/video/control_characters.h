#pragma once

// The control characters that console output acts on rather than draws.

#include <cstdint>

namespace platform::video::control {

inline constexpr std::uint8_t kBell = 0x07;
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;

}  // namespace platform::video::control
