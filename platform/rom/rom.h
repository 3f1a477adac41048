#pragma once

// The system ROM, segment F000h (64 KB), as far as programs read it: the identification word at
// F000:FFFD (the model byte at FFFE above the byte below it), the BIOS version text at F000:C00B
// and the fixed-disk parameter tables, 16 bytes per type, types 1-47 at F000:E401 and types
// 48-254 at F000:D2F1 (a type exists when its cylinder count is not 0). The built-in ROM holds the
// standard AT types 1-14 and 16-23 with their public geometries (15 is reserved) and, for the
// other types, a substitute docs/machine.md describes, with gaps.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::rom {

inline constexpr std::uint32_t kRomSize = 0x10000;
inline constexpr std::uint16_t kIdWordOffset = 0xFFFD;
inline constexpr std::uint16_t kVersionOffset = 0xC00B;
inline constexpr std::size_t kVersionLength = 4;
inline constexpr std::uint16_t kFirstTypesOffset = 0xE401;   // types 1-47
inline constexpr std::uint16_t kHigherTypesOffset = 0xD2F1;  // types 48-254
inline constexpr std::size_t kParameterTableSize = 16;

inline constexpr std::uint16_t kDefaultIdWord = 0xFC31;
inline constexpr const char* kDefaultVersion = "1.10";

struct RomConfig {
  std::string image_path;                // host path of a 64 KB image of segment F000h, or empty
  std::vector<std::uint8_t> image;       // its bytes (ReadRomImage), or empty: the built-in ROM
  std::optional<std::uint16_t> id_word;  // over the image's; the built-in ROM's is kDefaultIdWord
  std::optional<std::string> version;    // 4 characters, likewise; the built-in is kDefaultVersion
};

using RomBytes = std::array<std::uint8_t, kRomSize>;

// Reads an image of exactly 64 KB; returns an error text, empty on success.
std::string ReadRomImage(const std::string& path, std::vector<std::uint8_t>& image);

// The image (or the built-in ROM) with the configured identification and version over it.
RomBytes MakeRom(const RomConfig& config);

}  // namespace platform::rom
