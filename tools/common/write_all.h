#pragma once

#include <cstdint>
#include <span>

namespace tools {

// Writes all of bytes to the descriptor, going on after interrupted or partial writes; false with
// errno set when the system refuses (EIO for a write that makes no progress).
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace tools
