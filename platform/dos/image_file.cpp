#include "platform/dos/image_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::dos {

ImageOpen ImageFile::Open(const std::string& path, bool read_only, std::unique_ptr<ImageFile>& image) {
  bool writable = !read_only;
  int fd = writable ? open(path.c_str(), O_RDWR | O_CLOEXEC) : -1;
  if (fd < 0 && (!writable || errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return ImageOpen::kMissing;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return ImageOpen::kMissing;
  }
  if (flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    close(fd);
    return ImageOpen::kLocked;
  }
  image.reset(new ImageFile(fd, writable));
  return ImageOpen::kOpened;
}

ImageFile::~ImageFile() {
  Flush();
  close(fd_);
}

bool ImageFile::Read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

bool ImageFile::Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!writable_) return false;
  written_ = true;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

bool ImageFile::Flush() {
  if (!written_) return true;
  written_ = false;
  return fdatasync(fd_) == 0;
}

}  // namespace platform::dos
