#include "install/files/buffers.h"

#include <algorithm>

#include "install/installer.h"

namespace install {

std::size_t FreeHeapBytes(const Installer& installer) {
  const std::size_t conventional = std::size_t{installer.machine.hardware().memory().conventional_kb} * 1024;
  return conventional > kResidentBytes ? conventional - kResidentBytes : 0;
}

std::optional<std::vector<std::uint8_t>> AllocateBuffer(const Installer& installer, std::size_t preferred,
                                                        std::size_t minimum) {
  const std::size_t size = std::min(preferred, FreeHeapBytes(installer));
  if (size < minimum || size == 0) return std::nullopt;
  return std::vector<std::uint8_t>(size);
}

}  // namespace install
