#pragma once

// Where setup reads the system ROM (segment F000h).

#include <cstdint>

namespace setup {

inline constexpr std::uint16_t kRomSegment = 0xF000;
inline constexpr std::uint16_t kIdWordOffset = 0xFFFD;       // the model byte at FFFE above the byte below
inline constexpr std::uint16_t kVersionOffset = 0xC00B;      // four characters
inline constexpr std::uint16_t kFirstTypesOffset = 0xE401;   // drive types 1-47, 16 bytes each
inline constexpr std::uint16_t kHigherTypesOffset = 0xD2F1;  // drive types 48-254

}  // namespace setup
