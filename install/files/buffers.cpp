/*
 * Estimates the free heap from the size of conventional memory and gives out zero-filled buffers
 * no larger than that.
 */
#include "install/files/buffers.h"

#include <algorithm>

#include "install/files/files_run.h"
#include "platform/hardware/hardware.h"

namespace install {

std::size_t FreeHeapBytes(const FilesRun& run) {
  const std::size_t conventional = std::size_t{run.hardware.memory().conventional_kb} * 1024;
  // 640 KB leaves 655360 - 204800 = 450560 bytes; below 200 KB the unsigned subtraction would
  // wrap, hence the 0.
  return conventional > kResidentBytes ? conventional - kResidentBytes : 0;
}

std::optional<std::vector<std::uint8_t>> AllocateBuffer(const FilesRun& run, std::size_t preferred,
                                                        std::size_t minimum) {
  const std::size_t size = std::min(preferred, FreeHeapBytes(run));
  if (size < minimum || size == 0) return std::nullopt;
  return std::vector<std::uint8_t>(size);
}

}  // namespace install
