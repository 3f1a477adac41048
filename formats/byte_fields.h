#pragma once

// Little-endian integers and zero-terminated names at fixed offsets of a header, read and written
// field by field.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace formats {

std::uint16_t LoadU16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t LoadU32(std::span<const std::uint8_t> bytes, std::size_t offset);
void StoreU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void StoreU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);

// The name in a field of field_bytes that holds it with its terminating zero: the bytes up to the
// first zero. A field without a zero is read as if its last byte were one, so a name is never
// longer than field_bytes - 1, whoever wrote it.
std::string LoadName(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t field_bytes);
// False, writing nothing, when the name does not fit the field with its zero.
bool StoreName(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t field_bytes,
               std::string_view name);

}  // namespace formats
