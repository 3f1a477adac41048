#pragma once

// The large buffers of the installation (the copy buffer, the decoder's work area) come from the
// DOS heap, which is what is left of conventional memory below the resident DOS, the command
// interpreter and the installer itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace install {

struct FilesRun;

// Conventional memory taken by DOS, the command interpreter and the installer's own image and data.
inline constexpr std::size_t kResidentBytes = 200 * 1024;

std::size_t FreeHeapBytes(const FilesRun& run);

// A buffer of preferred bytes, or of the largest free block when less is free; none when the free
// block is smaller than minimum.
std::optional<std::vector<std::uint8_t>> AllocateBuffer(const FilesRun& run, std::size_t preferred,
                                                        std::size_t minimum);

}  // namespace install
