// Folders, the current drive and directory, and free space (functions 0Eh, 19h, 36h, 39h-3Bh, 47h).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_state.h"
#include "platform/dos/free_space.h"
#include "platform/dos/host_files.h"

namespace platform::dos {

namespace {

// Drive letters DOS reports (LASTDRIVE=Z).
constexpr std::uint8_t kLastDrive = 26;

// Compares whole names, so A\B starts with A but AB does not. The size test keeps std::equal from
// reading past the end of path. An empty prefix matches every path.
bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

Error Dos::MakeDirectory(std::string_view path) {
  return state_->OnFolderPath(path, Access::kWrite, [&](const DosPath& dos_path) -> Error {
    // Three outcomes: an error ends the call, an image takes it over, and a null image without an
    // error means the drive is a host folder, handled below.
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(dos_path.drive, Access::kWrite);
    if (!image) return image.error;
    if (image.value) return image.value->MakeDirectory(dos_path.names, state_->PackedNow());
    const Result<HostLocation> location = state_->Locate(dos_path, Access::kWrite);
    if (!location) return location.error;
    // A file of that name blocks the new folder just as a folder does.
    if (location.value.entry) return Error::kAccessDenied;
    const std::string host_path = location.value.NewHostPath();
    if (mkdir(host_path.c_str(), 0777) != 0) {
      // The host can still find the name taken after the lookup found nothing; the answer is then
      // the same as above.
      return errno == EEXIST ? Error::kAccessDenied : ErrorFromHost(errno, Access::kWrite);
    }
    // The new entry carries the DOS clock's date, as the files written do.
    host::WriteStamp(host_path, state_->PackedNow());
    return Error::kNone;
  });
}

Error Dos::RemoveDirectory(std::string_view path) {
  return state_->OnFolderPath(path, Access::kWrite, [&](const DosPath& dos_path) -> Error {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(dos_path.drive, Access::kWrite);
    if (!image) return image.error;
    // True for the current directory and for each folder above it: with A\B current, neither A\B
    // nor A can go. The root has no names and would match every directory, so it is left out here
    // and refused on its own below.
    const bool current = !dos_path.names.empty() &&
                         StartsWith(state_->DriveOf(dos_path.drive)->current_directory, dos_path.names);
    if (image.value) {
      if (current) return Error::kRemoveCurrentDirectory;
      return image.value->RemoveDirectory(dos_path.names);
    }
    const Result<HostLocation> location = state_->Locate(dos_path, Access::kWrite);
    if (!location) return location.error;
    const std::optional<HostEntry>& entry = location.value.entry;
    if (!entry || !entry->directory()) return Error::kPathNotFound;
    // Without this test rmdir would be tried on the host folder that serves as the drive's root.
    if (dos_path.names.empty()) return Error::kAccessDenied;
    if (current) return Error::kRemoveCurrentDirectory;
    // Also for a folder that holds only names DOS does not see.
    if (rmdir(entry->entry_path.c_str()) != 0) {
      // POSIX lets rmdir report a folder that is not empty with either code.
      return errno == ENOTEMPTY || errno == EEXIST ? Error::kAccessDenied
                                                   : ErrorFromHost(errno, Access::kWrite);
    }
    return Error::kNone;
  });
}

Error Dos::ChangeDirectory(std::string_view path) {
  return state_->OnFolderPath(path, Access::kRead, [&](const DosPath& dos_path) -> Error {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(dos_path.drive, Access::kRead);
    if (!image) return image.error;
    if (image.value) {
      const Result<fat::DirectoryRef> directory = image.value->Directory(dos_path.names);
      if (!directory) return directory.error;
      // Stored only once the folder has been found, so a failed change leaves the old directory in
      // force. The host branch below keeps the same order.
      state_->DriveOf(dos_path.drive)->current_directory = dos_path.names;
      return Error::kNone;
    }
    const Result<DriveBackend*> backend = state_->Ready(dos_path.drive, Access::kRead);
    if (!backend) return backend.error;
    const Result<std::string> directory = backend.value->Directory(dos_path.names);
    if (!directory) return directory.error;
    state_->DriveOf(dos_path.drive)->current_directory = dos_path.names;
    return Error::kNone;
  });
}

// Joins the stored names with backslashes: GAMES and SAVE give GAMES\SAVE, and the root's empty
// list gives an empty string.
Result<std::string> Dos::GetCurrentDirectory(std::uint8_t drive) const {
  using R = Result<std::string>;
  const std::optional<char> letter = state_->DriveLetter(drive);
  if (!letter) return R::Fail(Error::kInvalidDrive);
  std::string path;
  for (const std::string& name : state_->DriveOf(*letter)->current_directory) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return R{std::move(path)};
}

std::uint8_t Dos::GetCurrentDrive() const {
  return static_cast<std::uint8_t>(state_->current_drive - 'A');
}

std::uint8_t Dos::SetCurrentDrive(std::uint8_t drive) {
  const char letter = static_cast<char>('A' + drive);
  // The range test comes before DriveOf because that ignores case: a drive number of 32 gives 'a',
  // which would pass for A:. A number that names no drive changes nothing, and the return value
  // does not tell the caller so.
  if (drive < kDriveLetters && state_->DriveOf(letter) != nullptr) state_->current_drive = letter;
  return kLastDrive;
}

Result<FreeSpace> Dos::GetFreeSpace(std::uint8_t drive) {
  using R = Result<FreeSpace>;
  const std::optional<char> letter = state_->DriveLetter(drive);
  if (!letter) return R::Fail(Error::kInvalidDrive);
  return state_->Guarded(*letter, Access::kRead, [&]() -> R {
    const Result<std::shared_ptr<ImageDisk>> image =
        state_->ReadyImage(*letter, Access::kRead, Error::kInvalidDrive);
    if (!image) return R::Fail(image.error);
    if (image.value) return R{image.value->Space()};
    const Result<DriveBackend*> backend = state_->Ready(*letter, Access::kRead, Error::kInvalidDrive);
    if (!backend) return R::Fail(backend.error);
    struct statvfs info {};
    if (statvfs(backend.value->root().c_str(), &info) != 0)
      return R::Fail(ErrorFromHost(errno, Access::kRead));
    // Both counts are in units of f_frsize and are widened to 64 bits before the multiplication,
    // so large disks do not wrap. f_bavail leaves out the blocks the host reserves for privileged
    // users.
    return R{DosFreeSpace(std::uint64_t{info.f_blocks} * info.f_frsize,
                          std::uint64_t{info.f_bavail} * info.f_frsize)};
  });
}

}  // namespace platform::dos
