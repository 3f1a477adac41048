/*
 * Loops over write until the span is empty, dropping what each call accepted; an empty span
 * succeeds without a system call.
 */
#include "tools/common/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace tools {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tools
