/*
 * Creates a uniquely named file in the final file's own folder, so that the later rename stays
 * within one file system, and writes buffers out in full.
 */
#include "tools/shr/temporary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace shr {

int CreateTemporaryBeside(const std::filesystem::path& final_path, std::filesystem::path& temporary) {
  const std::filesystem::path folder = final_path.has_parent_path() ? final_path.parent_path() : ".";
  std::string pattern = (folder / ("." + final_path.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp overwrites the X's in pattern, which afterwards holds the real name.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return -1;
  // The mask can only be read by setting it; 022 gives mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  temporary = pattern;
  return fd;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size != 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace shr
