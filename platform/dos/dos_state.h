#pragma once

// The inside of Dos, shared by the files that implement its services (one per concern).

#include <array>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/attribute_store.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_backend.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/image_disk.h"
#include "platform/exit.h"
#include "platform/time/clock.h"

namespace platform::dos {

inline constexpr std::size_t kDriveLetters = 26;
// The job file table of a DOS process: 20 handles, 0-4 opened by DOS.
inline constexpr std::size_t kMaxHandles = 20;

struct Drive {
  DriveConfig config;
  std::size_t current_disk = 0;
  std::vector<std::string> current_directory;  // names from the root
  // The inserted disk's host side, kept from call to call with its folder listings; a disk change
  // drops it.
  std::optional<DriveBackend> backend;
  // The inserted disk when it is an image file, open from its first use until the disk changes.
  std::shared_ptr<ImageDisk> image;
  // The missing disk folder the host was last told about, so that it is told once, not at every
  // retry.
  std::string told_missing_folder;
};

struct OpenFile {
  enum class Kind : std::uint8_t { kConsole, kNullDevice, kFile };
  Kind kind = Kind::kFile;
  int fd = -1;
  off_t position = 0;  // DOS's file pointer: reads and writes go there, seeks only move it
  char drive = 'C';
  OpenMode mode = OpenMode::kRead;
  bool touched = false;                 // created or written: gets the DOS date and time at close
  std::optional<PackedDateTime> stamp;  // set through function 5701h: kept whatever comes after
  bool stamp_on_host = false;           // that stamp is the host file's: nothing written since
  bool unnamed = false;                 // a host file of CreateUnnamed, not named yet
  // A file of a disk image: the disk (kept while the file is open, whatever disk is inserted
  // since) and its entry and clusters.
  std::shared_ptr<ImageDisk> image;
  ImageDisk::OpenEntry image_file;

  static OpenFile Device(Kind kind) {
    OpenFile file;
    file.kind = kind;
    return file;
  }
  static OpenFile HostFile(int fd, char drive, OpenMode mode, bool touched) {
    OpenFile file;
    file.fd = fd;
    file.drive = drive;
    file.mode = mode;
    file.touched = touched;
    return file;
  }
  static OpenFile OnImage(std::shared_ptr<ImageDisk> image, ImageDisk::OpenEntry entry, char drive,
                          OpenMode mode, bool touched) {
    OpenFile file = HostFile(-1, drive, mode, touched);
    file.image = std::move(image);
    file.image_file = std::move(entry);
    return file;
  }
};

struct Dos::State {
  State(cpu::InterruptTable& interrupts, time::Clock& clock);

  cpu::InterruptTable& interrupts;
  time::Clock& clock;
  std::array<std::optional<Drive>, kDriveLetters> drives;
  char current_drive = 'C';
  std::array<std::optional<OpenFile>, kMaxHandles> handles;
  std::vector<Fault> faults;
  AttributeStore attributes;
  HostEcho echo;
  HostNotice host_notice;
  Version version;
  CountryInfo country;
  std::vector<std::pair<std::string, std::string>> environment;
  int console_column = 0;  // for expanding tabs, as DOS counts the characters it prints

  // --- drives (dos.cpp) ---
  Drive* DriveOf(char letter);
  const Drive* DriveOf(char letter) const;
  // drive: 0 = current, 1 = A:.
  std::optional<char> DriveLetter(std::uint8_t drive) const;
  Result<DosPath> Parse(std::string_view path, Wildcards wildcards = Wildcards::kRefused) const;
  // The back end of the drive's inserted disk, opened anew when its folder changed; nullptr when
  // there is no disk or its folder does not exist.
  DriveBackend* Disk(Drive& drive);
  // The inserted disk, ready for the access: kDriveNotReady without a disk, kWriteProtected for a
  // write to a read-only drive, an injected fault; `unmounted` when there is no such drive.
  Result<DriveBackend*> Ready(char drive, Access access, Error unmounted = Error::kPathNotFound);
  // The image of the drive's inserted disk; none (with no error) when that disk is a folder.
  Result<std::shared_ptr<ImageDisk>> Image(Drive& drive);
  // Gives up the drive's image (a disk change, the end of the run), telling the host when the
  // changes still gathered for it could not be written.
  void ReleaseImage(Drive& drive);
  // Ready for a disk that is an image; none when the inserted disk is a folder, and then Ready
  // serves.
  Result<std::shared_ptr<ImageDisk>> ReadyImage(char drive, Access access,
                                                Error unmounted = Error::kPathNotFound);
  // Ready, then where the path lands on the disk.
  Result<HostLocation> Locate(const DosPath& path, Access access);
  // The same checks for calls on an open handle, without touching the host.
  Error HandleReady(char drive, Access access);
  time::LocalDateTime Now() const;
  PackedDateTime PackedNow() const;

  // --- critical errors (critical_error.cpp) ---
  // The injected fault that hits this call, counted down; kNone when none does.
  Error TakeFault(char drive, Access access);
  // Interrupt 24h: the handler's answer, kFail when no handler is installed.
  std::uint8_t RaiseCriticalError(char drive, std::uint8_t code, Access access);
  // Makes a call on a drive; while it fails with a hardware-kind error, raises interrupt 24h and
  // repeats it when the handler answers retry. Abort ends the program as DOS does.
  template <typename Call>
  auto Guarded(char drive, Access access, Call call) -> decltype(call());
  // A call on a folder path, parsed first (a malformed last name is a path that cannot be found),
  // made as Guarded makes it on the path's drive: call(path) gives the error.
  template <typename Call>
  Error OnFolderPath(std::string_view path, Access access, Call call);
  // A call that gives an existing file (kFileNotFound) a new place on its drive (kNotSameDevice
  // for another), neither of them the root (kAccessDenied), made as Guarded makes it:
  // call(backend, old_place, new_place) gives the error; old_place has its entry. On a disk image
  // on_image(image, source, target) makes the call with its own checks.
  template <typename ImageCall, typename Call>
  Error OnFileAndNewPlace(std::string_view from, std::string_view to, ImageCall on_image, Call call);

  // --- handles (files.cpp) ---
  OpenFile* HandleOf(Handle handle);
  Result<Handle> AddHandle(OpenFile file);
  Result<std::uint32_t> WriteFile(Handle handle, std::span<const std::uint8_t> bytes);
  // The date and time a host file gets as it is closed: the stamp set, or the DOS clock's for a
  // file created or written.
  void StampAtClose(const OpenFile& file) const;

  // --- console (console.cpp) ---
  void Int21(cpu::Registers& regs);
  void ConsoleWrite(Handle handle, std::span<const std::uint8_t> bytes);
};

inline Error ErrorOf(Error error) {
  return error;
}
template <typename T>
Error ErrorOf(const Result<T>& result) {
  return result.error;
}

template <typename Call>
auto Dos::State::Guarded(char drive, Access access, Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    const std::optional<std::uint8_t> code = CriticalErrorCode(ErrorOf(result));
    if (!code) return result;
    switch (RaiseCriticalError(drive, *code, access)) {
      case critical::kRetry:
        continue;
      case critical::kAbort:
        throw ProgramExit{critical::kAbortExitStatus};
      default:
        return result;  // fail, and ignore, which cannot be honoured without a result
    }
  }
}

template <typename Call>
Error Dos::State::OnFolderPath(std::string_view path, Access access, Call call) {
  const Result<DosPath> dos_path = Parse(path);
  if (!dos_path) return dos_path.error == Error::kFileNotFound ? Error::kPathNotFound : dos_path.error;
  return Guarded(dos_path.value.drive, access, [&]() -> Error { return call(dos_path.value); });
}

template <typename ImageCall, typename Call>
Error Dos::State::OnFileAndNewPlace(std::string_view from, std::string_view to, ImageCall on_image,
                                    Call call) {
  const Result<DosPath> source = Parse(from);
  if (!source) return source.error;
  const Result<DosPath> target = Parse(to);
  if (!target) return target.error;
  const char drive = source.value.drive;
  if (target.value.drive != drive) return Error::kNotSameDevice;
  return Guarded(drive, Access::kWrite, [&]() -> Error {
    const Result<std::shared_ptr<ImageDisk>> image = ReadyImage(drive, Access::kWrite);
    if (!image) return image.error;
    if (image.value) return on_image(*image.value, source.value, target.value);
    const Result<DriveBackend*> backend = Ready(drive, Access::kWrite);
    if (!backend) return backend.error;
    const Result<HostLocation> old_place = backend.value->Locate(source.value.names);
    if (!old_place) return old_place.error;
    if (!old_place.value.entry) return Error::kFileNotFound;
    if (source.value.names.empty()) return Error::kAccessDenied;
    const Result<HostLocation> new_place = backend.value->Locate(target.value.names);
    if (!new_place) return new_place.error;
    if (target.value.names.empty()) return Error::kAccessDenied;
    return call(*backend.value, old_place.value, new_place.value);
  });
}

}  // namespace platform::dos
