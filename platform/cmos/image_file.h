#pragma once

// The CMOS image file: the registers' bytes indexed by register number, 64 or 128 bytes (the raw
// layout PC emulators keep their CMOS in).

#include <cstdint>
#include <string>
#include <vector>

namespace platform::cmos {

struct ImageLoad {
  std::vector<std::uint8_t> contents;  // a dead battery's when the file does not exist
  std::string error;                   // empty on success
};

// A missing file is a machine whose battery died (DeadBatteryContents), not an error; a file that
// cannot be read or has another size is.
ImageLoad LoadImageFile(const std::string& path);

// Replaces the file as a whole: a temporary file beside it, written, flushed to the disk and
// renamed over it, then the folder flushed. On failure the old file is intact and the temporary is
// gone. Returns an error text, empty on success.
std::string SaveImageFile(const std::string& path, const std::vector<std::uint8_t>& contents);

}  // namespace platform::cmos
