// Files that take their name only once they are whole, on host folders: the host's unnamed files
// (O_TMPFILE), linked into their folder at the end. A run that stops first leaves nothing, not
// even a temporary name, and the file appears with its bytes, stamp and attributes at once.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>

#include "platform/dos/dos_state.h"

namespace platform::dos {

namespace {

// Linking an unnamed file needs the descriptor itself, or its path where the host lets only
// privileged programs link a descriptor (kernels before 6.10).
bool DescriptorPathsWork() {
  static const bool work = access("/proc/self/fd", X_OK) == 0;
  return work;
}

int Link(int fd, const std::string& name) {
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

}  // namespace

Result<Handle> Dos::CreateUnnamed(std::string_view path) {
  using R = Result<Handle>;
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return R::Fail(dos_path.error);
  const char drive = dos_path.value.drive;
  if (dos_path.value.names.empty()) return R::Fail(Error::kAccessDenied);
  return state_->Guarded(drive, Access::kWrite, [&]() -> R {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, Access::kWrite);
    if (!image) return R::Fail(image.error);
    if (image.value || !DescriptorPathsWork()) return R::Fail(Error::kInvalidFunction);
    const Result<DriveBackend*> backend = state_->Ready(drive, Access::kWrite);
    if (!backend) return R::Fail(backend.error);
    const std::span<const std::string> names(dos_path.value.names);
    const Result<std::string> folder = backend.value->Directory(names.first(names.size() - 1));
    if (!folder) return R::Fail(folder.error);
    const int fd = open(folder.value.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Older kernels say EISDIR for a file system that cannot.
      if (errno == EOPNOTSUPP || errno == EISDIR) return R::Fail(Error::kInvalidFunction);
      return R::Fail(ErrorFromHost(errno, Access::kWrite));
    }
    OpenFile file = OpenFile::HostFile(fd, drive, OpenMode::kReadWrite, true);
    file.unnamed = true;
    return state_->AddHandle(file);
  });
}

Error Dos::CloseAs(Handle handle, std::string_view path, std::uint8_t attributes) {
  OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr || !file->unnamed) return Error::kInvalidHandle;
  if ((attributes & (attr::kVolumeLabel | attr::kDirectory)) != 0) return Error::kAccessDenied;
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return dos_path.error;
  if (dos_path.value.drive != file->drive) return Error::kNotSameDevice;
  if (dos_path.value.names.empty()) return Error::kAccessDenied;
  std::string named;
  const Error linked = state_->Guarded(file->drive, Access::kWrite, [&]() -> Error {
    const Result<HostLocation> location = state_->Locate(dos_path.value, Access::kWrite);
    if (!location) return location.error;
    if (location.value.entry) return Error::kAccessDenied;
    state_->StampAtClose(*file);
    // A new file reads as archive alone without recorded attributes.
    if ((attributes & attr::kSettable) != attr::kArchive) {
      struct stat info {};
      if (fstat(file->fd, &info) != 0) return ErrorFromHost(errno, Access::kWrite);
      if (const Error error = state_->attributes.WriteNew(file->fd, info, attributes & attr::kSettable);
          error != Error::kNone) {
        return error;
      }
    }
    named = location.value.NewHostPath();
    // Never over a name: one DOS does not see (a FIFO, an outward symlink) keeps its entry too.
    if (Link(file->fd, named) != 0) {
      return errno == EEXIST ? Error::kAccessDenied : ErrorFromHost(errno, Access::kWrite);
    }
    return Error::kNone;
  });
  if (linked != Error::kNone) return linked;
  const bool lost = close(file->fd) != 0 && errno == EIO;
  state_->handles[handle].reset();
  // The bytes did not all reach the disk: no name may show a part of the file.
  if (lost) {
    unlink(named.c_str());
    return Error::kGeneralFailure;
  }
  return Error::kNone;
}

}  // namespace platform::dos
