/*
 * Reads and writes 16- and 32-bit numbers byte by byte, so the result depends neither on the
 * host's byte order nor on alignment; the caller makes sure that the field lies within the span.
 */
#pragma once

// Little-endian fields of on-disk structures.

#include <cstdint>
#include <span>

namespace platform::fat {

inline std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Widened to unsigned before the shift, as a high half of 8000h or more would overflow an int.
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}
inline void Put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void Put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace platform::fat
