#pragma once

// The bytes a FAT volume lives in: an image file, a partition of one, or memory.

#include <cstdint>
#include <span>

namespace platform::fat {

class Storage {
 public:
  virtual ~Storage() = default;
  // False when not every byte can be read (past the end, a failing medium).
  virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
  virtual bool Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace platform::fat
