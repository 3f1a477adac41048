/*
 * Reads and writes integers and names inside a caller's byte span, low byte first on every
 * machine. The 32-bit functions put two 16-bit halves together, the low one first. Offsets are not
 * checked, so the span must hold the whole field.
 */
#include "formats/byte_fields.h"

#include <algorithm>

namespace formats {

std::uint16_t LoadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t LoadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(LoadU16(bytes, offset)) |
         static_cast<std::uint32_t>(LoadU16(bytes, offset + 2)) << 16;
}

void StoreU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void StoreU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  StoreU16(bytes, offset, static_cast<std::uint16_t>(value));
  StoreU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string LoadName(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t field_bytes) {
  // Leaving out the last byte needs field_bytes to be at least 1; with 0 the length would wrap.
  const auto field = bytes.subspan(offset, field_bytes - 1);
  return std::string(field.begin(), std::find(field.begin(), field.end(), 0));
}

bool StoreName(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t field_bytes,
               std::string_view name) {
  if (name.size() >= field_bytes) return false;
  std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  // Zeros fill the field to its end, at least one since the name is shorter, so no older bytes
  // stay behind the name.
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + name.size()), field_bytes - name.size(),
              0);
  return true;
}

}  // namespace formats
