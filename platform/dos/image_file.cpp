/*
 * Opens a host file under a lock and moves byte ranges between it and memory. Open settles whether
 * the image is writable, which picks the lock and gates Write. Write also marks the image, so that
 * Flush waits for the disk only after a write.
 */
#include "platform/dos/image_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::dos {

namespace {

// Transfers every byte, as pread or pwrite (call) may take fewer at a time; false when one fails
// or reaches the end of the file.
template <typename Bytes, typename Call>
bool Whole(Bytes bytes, std::uint64_t offset, Call call) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // If 200 of 512 bytes at offset 1024 are taken, the next call asks for 312 at 1224.
    const ssize_t count = call(bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

ImageOpen ImageFile::Open(const std::string& path, bool read_only, std::unique_ptr<ImageFile>& image) {
  bool writable = !read_only;
  int fd = writable ? open(path.c_str(), O_RDWR | O_CLOEXEC) : -1;
  // Only a refusal to write leads to a second, read-only try; a missing file fails at once.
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
  // LOCK_NB reports a held image instead of waiting for it.
  if (flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    close(fd);
    return ImageOpen::kLocked;
  }
  image.reset(new ImageFile(fd, writable));
  return ImageOpen::kOpened;
}

ImageFile::~ImageFile() {
  close(fd_);
}

bool ImageFile::Read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  return Whole(bytes, offset,
               [this](std::uint8_t* data, std::size_t size, off_t at) { return pread(fd_, data, size, at); });
}

bool ImageFile::Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!writable_) return false;
  // Set before the transfer, since a write that fails midway may already have changed bytes.
  written_ = true;
  return Whole(bytes, offset, [this](const std::uint8_t* data, std::size_t size, off_t at) {
    return pwrite(fd_, data, size, at);
  });
}

bool ImageFile::Flush() {
  if (!written_) return true;
  written_ = false;
  return fdatasync(fd_) == 0;
}

}  // namespace platform::dos
