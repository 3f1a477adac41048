/*
 * Moves the CMOS image between memory and a host file through POSIX calls. Loading gives either
 * contents or an error text, and its size check ensures that loaded contents meet the Cmos
 * constructor's precondition. Saving writes a temporary file in the same folder, so that the
 * rename swaps in the finished image in one step.
 */
#include "platform/cmos/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/cmos/cmos.h"

namespace platform::cmos {

namespace {

// Reads errno, so it must run before any other call that can change it, such as the close after a
// failed read.
std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal can interrupt the call before any byte is written; it is simply repeated. A short
    // write advances done and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ImageLoad LoadImageFile(const std::string& path) {
  ImageLoad load;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      load.contents = DeadBatteryContents();
    } else {
      load.error = Failure("cannot read the CMOS image", path);
    }
    return load;
  }
  // The one extra byte exposes an overlong file: size reaches 129 and fails the check below,
  // without reading the file to its end.
  std::vector<std::uint8_t> bytes(kExtendedRegisterCount + 1);
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      load.error = Failure("cannot read the CMOS image", path);
      ::close(fd);
      return load;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (size != kRegisterCount && size != kExtendedRegisterCount) {
    load.error = "the CMOS image " + path + " must have 64 or 128 bytes";
    return load;
  }
  bytes.resize(size);
  load.contents = std::move(bytes);
  return load;
}

std::string SaveImageFile(const std::string& path, const std::vector<std::uint8_t>& contents) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // mkstemp replaces the X characters in place, so afterwards this string holds the real name for
  // the rename or unlink.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failure("cannot make a temporary file beside the CMOS image", path);
  std::string error;
  // The flush must precede the rename, or a crash could leave the new name on data that never
  // reached the disk.
  if (!WriteAll(fd, contents) || ::fsync(fd) != 0) error = Failure("cannot write the CMOS image", path);
  if (::close(fd) != 0 && error.empty()) error = Failure("cannot write the CMOS image", path);
  if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
    error = Failure("cannot replace the CMOS image", path);
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return {};
}

}  // namespace platform::cmos
