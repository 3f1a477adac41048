// Handles and the file services of interrupt 21h: thin over the host's calls, with DOS's rules
// (read-only is checked here, not left to the host, so that it holds when running as root).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/dos/dos_state.h"
#include "platform/dos/host_files.h"

namespace platform::dos {

namespace {

// Turns DOS calls on paths and handles into work on either a disk image or host files. A path
// service parses its name, enters Guarded and then asks ReadyImage which kind of drive it has:
// with an image the ImageDisk does the work, without one the name is located in the host folder.
// Open and Create put an OpenFile in the handle table, and the handle services find it there again
// through HandleOf. That record carries the file position, the open mode and the stamp flags that
// writing and stamping set and Close acts on.
constexpr std::uint8_t kInt21 = 0x21;
constexpr std::uint8_t kWriteHandle = 0x40;
constexpr std::size_t kMaxTransfer = 0xFFFF;  // CX of one function 40h call

// The return after the switch serves a mode value outside the three named ones, which then opens
// for reading.
int HostFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY;
    case OpenMode::kWrite:
      return O_WRONLY;
    case OpenMode::kReadWrite:
      return O_RDWR;
  }
  return O_RDONLY;
}

// Read-write counts as write, so a read-only file refuses kReadWrite just as it refuses kWrite.
Access AccessOf(OpenMode mode) {
  return mode == OpenMode::kRead ? Access::kRead : Access::kWrite;
}

// A size that needs more than 32 bits is reported as the largest one DOS can hold: a host file of
// 5 GiB (5368709120 bytes) gives 4294967295, not the 1073741824 that a plain cast would leave.
std::uint32_t Clamp32(off_t value) {
  return static_cast<std::uint32_t>(std::min<off_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

// The pointer leads into the table itself, so changes made through it last, and it must not be
// used once Close has reset the slot. A negative number, one past the table and a free slot all
// give nullptr, which the callers turn into kInvalidHandle.
OpenFile* Dos::State::HandleOf(Handle handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= handles.size() || !handles[handle]) return nullptr;
  return &*handles[handle];
}

// The lowest free slot is taken: with 0 to 4 in use and 5 free, the new handle is 5. Ownership of
// the descriptor passes in with the call, so a full table closes it here and the caller must not.
// A file on an image has no descriptor to close.
Result<Handle> Dos::State::AddHandle(OpenFile file) {
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (!handles[i]) {
      handles[i] = file;
      return Result<Handle>{static_cast<Handle>(i)};
    }
  }
  if (!file.image) close(file.fd);
  return Result<Handle>::Fail(Error::kTooManyOpenFiles);
}

// The read-only attribute is looked at here and in Create, not at each write: after opening,
// WriteFile goes by the mode stored in the handle alone.
Result<Handle> Dos::Open(std::string_view path, OpenMode mode) {
  using R = Result<Handle>;
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return R::Fail(dos_path.error);
  const char drive = dos_path.value.drive;
  const Access access = AccessOf(mode);
  return state_->Guarded(drive, access, [&]() -> R {
    // There are three outcomes: a failed result is an error of the drive, a filled pointer is a
    // disk image, and an empty pointer without an error means that the drive is a host folder.
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, access);
    if (!image) return R::Fail(image.error);
    if (image.value) {
      Result<ImageDisk::OpenEntry> file = image.value->OpenFile(dos_path.value.names, access);
      if (!file) return R::Fail(file.error);
      return state_->AddHandle(OpenFile::OnImage(image.value, std::move(file.value), drive, mode, false));
    }
    const Result<HostLocation> location = state_->Locate(dos_path.value, access);
    if (!location) return R::Fail(location.error);
    const std::optional<HostEntry>& entry = location.value.entry;
    if (!entry) return R::Fail(Error::kFileNotFound);
    if (entry->directory()) return R::Fail(Error::kAccessDenied);
    if (access == Access::kWrite) {
      if ((state_->attributes.Read(entry->host_path, entry->info) & attr::kReadOnly) != 0) {
        return R::Fail(Error::kAccessDenied);
      }
    }
    // host_path already has its symlinks resolved, so a link found in its last part was put there
    // after the look. O_NOFOLLOW makes the open fail then, rather than lead out of the drive.
    const int fd = open(entry->host_path.c_str(), HostFlags(mode) | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return R::Fail(ErrorFromHost(errno, access));
    return state_->AddHandle(OpenFile::HostFile(fd, drive, mode, false));
  });
}

Result<Handle> Dos::Create(std::string_view path, std::uint8_t attributes) {
  using R = Result<Handle>;
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return R::Fail(dos_path.error);
  const char drive = dos_path.value.drive;
  // Neither a label nor a folder can be made through this call, so both are refused before the
  // disk is touched.
  if ((attributes & (attr::kVolumeLabel | attr::kDirectory)) != 0) return R::Fail(Error::kAccessDenied);
  return state_->Guarded(drive, Access::kWrite, [&]() -> R {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, Access::kWrite);
    if (!image) return R::Fail(image.error);
    if (image.value) {
      Result<ImageDisk::OpenEntry> file =
          image.value->CreateFile(dos_path.value.names, attributes, state_->PackedNow());
      if (!file) return R::Fail(file.error);
      return state_->AddHandle(
          OpenFile::OnImage(image.value, std::move(file.value), drive, OpenMode::kReadWrite, true));
    }
    const Result<HostLocation> location = state_->Locate(dos_path.value, Access::kWrite);
    if (!location) return R::Fail(location.error);
    const std::optional<HostEntry>& entry = location.value.entry;
    if (entry && entry->directory()) return R::Fail(Error::kAccessDenied);
    if (entry) {
      if ((state_->attributes.Read(entry->host_path, entry->info) & attr::kReadOnly) != 0) {
        return R::Fail(Error::kAccessDenied);
      }
    }
    // An existing entry keeps its host name, whatever its case, and is emptied. Only a new one
    // gets the upper-case name from NewHostPath.
    const std::string host_path = entry ? entry->host_path : location.value.NewHostPath();
    // A name DOS does not see may still be taken on the host (a FIFO would be written into, an
    // outward symlink followed): a new name is made only if it is free.
    const int fd =
        open(host_path.c_str(), O_RDWR | O_CREAT | (entry ? O_TRUNC : O_EXCL) | O_NOFOLLOW | O_CLOEXEC, 0666);
    // With O_EXCL, EEXIST means that the name is held by something Locate did not show. The
    // program is told that access is denied, since for DOS there is no such file.
    if (fd < 0) return R::Fail(errno == EEXIST ? Error::kAccessDenied : ErrorFromHost(errno, Access::kWrite));
    // A new file without recorded attributes reads as archive only, which is what DOS gives it.
    const std::uint8_t wanted = (attributes & attr::kSettable) | attr::kArchive;
    // An existing file may carry attributes from before, so the wanted ones are written even when
    // they are archive alone. For a new file that write is left out: attributes of 0 give archive
    // alone, and nothing needs recording.
    if (entry) {
      // Opening it kept its mode and inode, as the look just found them.
      state_->attributes.Write(host_path, entry->info, wanted);
    } else if (wanted != attr::kArchive) {
      // Locate had no entry for a new file, so what the attribute store needs to know of it comes
      // from the descriptor just opened.
      struct stat info {};
      if (fstat(fd, &info) == 0) state_->attributes.Write(host_path, info, wanted);
    }
    return state_->AddHandle(OpenFile::HostFile(fd, drive, OpenMode::kReadWrite, true));
  });
}

// Fills the buffer as far as the file goes, so a short count means that the end was reached. At
// position 90 of a 100-byte file, a 20-byte read gets 10 bytes, then 0, and returns 10 with the
// position at 100.
Result<std::uint32_t> Dos::Read(Handle handle, std::span<std::uint8_t> buffer) {
  using R = Result<std::uint32_t>;
  OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr) return R::Fail(Error::kInvalidHandle);
  // Console input belongs to the keyboard services; the handle reads as empty here.
  if (file->kind != OpenFile::Kind::kFile) return R{0};
  if (file->mode == OpenMode::kWrite) return R::Fail(Error::kAccessDenied);
  // The count goes back in 32 bits, so a larger buffer is filled only up to that limit.
  buffer = buffer.first(std::min<std::size_t>(buffer.size(), std::numeric_limits<std::uint32_t>::max()));
  return state_->Guarded(file->drive, Access::kRead, [&]() -> R {
    if (const Error error = state_->HandleReady(file->drive, Access::kRead); error != Error::kNone) {
      return R::Fail(error);
    }
    if (file->image) {
      const Result<std::uint32_t> read =
          file->image->Read(*file->image_file, static_cast<std::uint32_t>(file->position), buffer);
      if (read) file->position += read.value;
      return read;
    }
    // pread is given its offset and leaves the descriptor's own one alone, so file->position is
    // the one true position. It moves after the loop: a read that fails half-way leaves it where
    // it was, though part of the buffer may be overwritten.
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t count = pread(file->fd, buffer.data() + done, buffer.size() - done,
                                  file->position + static_cast<off_t>(done));
      if (count == 0) break;
      if (count < 0) {
        if (errno == EINTR) continue;
        return R::Fail(ErrorFromHost(errno, Access::kRead, Transfer::kData));
      }
      done += static_cast<std::size_t>(count);
    }
    file->position += static_cast<off_t>(done);
    return R{static_cast<std::uint32_t>(done)};
  });
}

// The write itself, without the interrupt that Write raises for the console. Devices take all the
// bytes and need no drive, so they are answered before the mode check and before Guarded.
Result<std::uint32_t> Dos::State::WriteFile(Handle handle, std::span<const std::uint8_t> bytes) {
  using R = Result<std::uint32_t>;
  OpenFile* file = HandleOf(handle);
  if (file == nullptr) return R::Fail(Error::kInvalidHandle);
  if (file->kind == OpenFile::Kind::kNullDevice) return R{static_cast<std::uint32_t>(bytes.size())};
  if (file->kind == OpenFile::Kind::kConsole) {
    ConsoleWrite(handle, bytes);
    return R{static_cast<std::uint32_t>(bytes.size())};
  }
  if (file->mode == OpenMode::kRead) return R::Fail(Error::kAccessDenied);
  bytes = bytes.first(std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max()));
  return Guarded(file->drive, Access::kWrite, [&]() -> R {
    if (const Error error = HandleReady(file->drive, Access::kWrite); error != Error::kNone) {
      return R::Fail(error);
    }
    // Both flags are for Close. touched makes it stamp a written file with the DOS clock. Clearing
    // stamp_on_host makes it write a stamp set earlier once more, because the host changes the
    // modification time on a write.
    file->touched = true;
    file->stamp_on_host = false;
    if (file->image) {
      if (!file->image->writable()) return R::Fail(Error::kWriteProtected);
      const auto position = static_cast<std::uint32_t>(file->position);
      // Writing no bytes is how a DOS program sets the length of a file: it is cut at the current
      // position, and the position stays. Seeking to 100 and writing 0 bytes leaves 100 bytes of a
      // longer file.
      if (bytes.empty()) {
        const Error error = file->image->Truncate(*file->image_file, position);
        return error == Error::kNone ? R{0} : R::Fail(error);
      }
      const Result<std::uint32_t> written = file->image->Write(*file->image_file, position, bytes);
      if (written) file->position += written.value;
      return written;
    }
    if (bytes.empty()) {
      // On the host this works in both directions: with the position past the end, ftruncate makes
      // the file longer and the added part reads as zeros.
      if (ftruncate(file->fd, file->position) != 0) {
        return R::Fail(ErrorFromHost(errno, Access::kWrite, Transfer::kData));
      }
      return R{0};
    }
    // pwrite may take fewer bytes than offered, so the rest is offered again. If 600 of 1000 bytes
    // fit, the next attempt fails with ENOSPC, the loop ends, and the call returns 600 with the
    // position moved on by 600.
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = pwrite(file->fd, bytes.data() + done, bytes.size() - done,
                                   file->position + static_cast<off_t>(done));
      if (count < 0) {
        if (errno == EINTR) continue;
        // A full disk is no error on DOS: the write just takes fewer bytes. A host file-size
        // limit is the same thing seen from the program.
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
        return R::Fail(ErrorFromHost(errno, Access::kWrite, Transfer::kData));
      }
      done += static_cast<std::size_t>(count);
    }
    file->position += static_cast<off_t>(done);
    return R{static_cast<std::uint32_t>(done)};
  });
}

// Files, the null device and bad handles go straight to WriteFile, which also reports the bad
// handle. Console output is sent in pieces through the interrupt, because CX holds 16 bits: 70000
// bytes become one call of 65535 and one of 4465.
Result<std::uint32_t> Dos::Write(Handle handle, std::span<const std::uint8_t> bytes) {
  using R = Result<std::uint32_t>;
  const OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr || file->kind != OpenFile::Kind::kConsole) return state_->WriteFile(handle, bytes);
  // The console goes through function 40h, where a program's hook on interrupt 21h sees it.
  std::uint32_t total = 0;
  // The test is at the end so that a write of no bytes still makes one call, with CX at 0, and a
  // hook sees it.
  do {
    const std::span<const std::uint8_t> chunk = bytes.first(std::min(bytes.size(), kMaxTransfer));
    cpu::Registers regs;
    regs.set_ah(kWriteHandle);
    regs.bx = static_cast<std::uint16_t>(handle);
    regs.cx = static_cast<std::uint16_t>(chunk.size());
    regs.buffer = chunk;
    state_->interrupts.Call(kInt21, regs);
    // On carry, AX holds the DOS error code. The bytes that earlier pieces wrote are not reported
    // then.
    if (regs.carry) return R::Fail(static_cast<Error>(regs.ax));
    // AX comes from whatever handled the interrupt, so it is held to the size of the piece. A
    // smaller count ends the write, as the remaining pieces would otherwise land after a gap.
    const std::size_t written = std::min<std::size_t>(regs.ax, chunk.size());
    total += static_cast<std::uint32_t>(written);
    if (written < chunk.size()) break;
    bytes = bytes.subspan(chunk.size());
  } while (!bytes.empty());
  return R{total};
}

// Only the stored position changes, and no host seek is made, since reads and writes pass their
// own offset. The position may lie past the end of the file. Devices have none and answer 0.
Result<std::uint32_t> Dos::Seek(Handle handle, std::int32_t offset, SeekOrigin origin) {
  using R = Result<std::uint32_t>;
  OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr) return R::Fail(Error::kInvalidHandle);
  if (file->kind != OpenFile::Kind::kFile) return R{0};
  // DOS keeps the position in 32 bits: offsets from the start are unsigned, and moving before
  // the start wraps round rather than failing.
  off_t base = 0;
  if (origin == SeekOrigin::kCurrent) base = file->position;
  // On an image the length comes from the directory entry held in the open file, on the host from
  // a fresh fstat, which also sees growth made through other descriptors.
  if (origin == SeekOrigin::kEnd && file->image) {
    base = file->image_file->found.entry.size;
  } else if (origin == SeekOrigin::kEnd) {
    struct stat info {};
    if (fstat(file->fd, &info) != 0) return R::Fail(Error::kInvalidHandle);
    base = info.st_size;
  }
  // The sum is unsigned 32-bit arithmetic. From position 10, an offset of -20 gives 4294967286.
  // From the start, an offset of -1 is read as 4294967295.
  const auto position =
      static_cast<std::uint32_t>(origin == SeekOrigin::kStart ? static_cast<std::uint32_t>(offset)
                                                              : static_cast<std::uint32_t>(base) + offset);
  file->position = position;
  return R{position};
}

// The slot is freed even when stamping or closing reports an error, so a handle must not be closed
// again after a failure. The console and the null device have nothing to write back and just lose
// their slot.
Error Dos::Close(Handle handle) {
  OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr) return Error::kInvalidHandle;
  Error error = Error::kNone;
  if (file->image) {
    // DOS writes the directory entry at close: a set stamp stays, a written file gets the DOS
    // clock's date and time.
    if (file->stamp && !file->stamp_on_host) {
      error = file->image->Stamp(*file->image_file, *file->stamp);
    } else if (file->touched && !file->stamp) {
      error = file->image->Stamp(*file->image_file, state_->PackedNow());
    }
  } else if (file->kind == OpenFile::Kind::kFile) {
    // A file without a name goes with its descriptor: nothing to stamp.
    if (!file->unnamed) state_->StampAtClose(*file);
    // The stamp is written before this, while the descriptor is still open. EIO is the one failure
    // passed on, as it can mean that written data did not reach the disk.
    if (close(file->fd) != 0 && errno == EIO) error = Error::kGeneralFailure;
  }
  state_->handles[handle].reset();
  return error;
}

// A stamp the program set wins over the clock, and it is written again only if a write came after
// it. A file that was neither stamped nor written keeps the host's time.
void Dos::State::StampAtClose(const OpenFile& file) const {
  if (file.stamp) {
    if (!file.stamp_on_host) host::WriteStamp(file.fd, *file.stamp);
  } else if (file.touched) {
    host::WriteStamp(file.fd, PackedNow());
  }
}

Result<std::uint32_t> Dos::Length(Handle handle) {
  using R = Result<std::uint32_t>;
  const OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr) return R::Fail(Error::kInvalidHandle);
  if (file->kind != OpenFile::Kind::kFile) return R{0};
  if (file->image) return R{file->image_file->found.entry.size};
  struct stat info {};
  if (fstat(file->fd, &info) != 0) return R::Fail(Error::kInvalidHandle);
  return R{Clamp32(info.st_size)};
}

// A stamp set through this handle is answered first, since later writes may have changed the
// host's time although Close will put the stamp back. Devices answer with the present DOS time.
Result<PackedDateTime> Dos::GetFileDateTime(Handle handle) {
  using R = Result<PackedDateTime>;
  const OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr) return R::Fail(Error::kInvalidHandle);
  if (file->kind != OpenFile::Kind::kFile) return R{state_->PackedNow()};
  if (file->stamp) return R{*file->stamp};
  if (file->image) {
    const fat::DirectoryEntry& entry = file->image_file->found.entry;
    return R{PackedDateTime{entry.date, entry.time}};
  }
  struct stat info {};
  if (fstat(file->fd, &info) != 0) return R::Fail(Error::kInvalidHandle);
  return R{host::ToPacked(info.st_mtime)};
}

// The stamp is written at once and also remembered: stamping, writing and closing leaves the
// stamp, not the time of the write. It is remembered only after the write of it succeeded, so a
// failed call leaves the earlier state. Devices accept the call and ignore it.
Error Dos::SetFileDateTime(Handle handle, PackedDateTime stamp) {
  OpenFile* file = state_->HandleOf(handle);
  if (file == nullptr) return Error::kInvalidHandle;
  if (file->kind != OpenFile::Kind::kFile) return Error::kNone;
  return state_->Guarded(file->drive, Access::kWrite, [&]() -> Error {
    if (const Error error = state_->HandleReady(file->drive, Access::kWrite); error != Error::kNone)
      return error;
    if (file->image) {
      if (!file->image->writable()) return Error::kWriteProtected;
      if (const Error error = file->image->Stamp(*file->image_file, stamp); error != Error::kNone)
        return error;
    } else if (!host::WriteStamp(file->fd, stamp)) {
      return ErrorFromHost(errno, Access::kWrite);
    }
    file->stamp = stamp;
    file->stamp_on_host = true;
    return Error::kNone;
  });
}

Result<std::uint8_t> Dos::GetAttributes(std::string_view path) {
  using R = Result<std::uint8_t>;
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return R::Fail(dos_path.error);
  const char drive = dos_path.value.drive;
  return state_->Guarded(drive, Access::kRead, [&]() -> R {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, Access::kRead);
    if (!image) return R::Fail(image.error);
    if (image.value) return image.value->Attributes(dos_path.value.names);
    const Result<HostLocation> location = state_->Locate(dos_path.value, Access::kRead);
    if (!location) return R::Fail(location.error);
    // The root has no directory entry to read attributes from.
    if (!location.value.entry || dos_path.value.names.empty()) return R::Fail(Error::kFileNotFound);
    const HostEntry& entry = *location.value.entry;
    return R{state_->attributes.Read(entry.host_path, entry.info)};
  });
}

// The directory bit may be passed for a folder, where it states what is already so, but not for a
// file, which it cannot turn into a folder. The mask with kSettable then decides which bits reach
// the store.
Error Dos::SetAttributes(std::string_view path, std::uint8_t attributes) {
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return dos_path.error;
  const char drive = dos_path.value.drive;
  if ((attributes & attr::kVolumeLabel) != 0) return Error::kAccessDenied;
  return state_->Guarded(drive, Access::kWrite, [&]() -> Error {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, Access::kWrite);
    if (!image) return image.error;
    if (image.value) return image.value->SetAttributes(dos_path.value.names, attributes);
    const Result<HostLocation> location = state_->Locate(dos_path.value, Access::kWrite);
    if (!location) return location.error;
    const std::optional<HostEntry>& entry = location.value.entry;
    // The root has an entry in its location, so it must be told apart by its empty list of names.
    if (!entry || dos_path.value.names.empty()) return Error::kFileNotFound;
    if ((attributes & attr::kDirectory) != 0 && !entry->directory()) return Error::kAccessDenied;
    return state_->attributes.Write(entry->host_path, entry->info, attributes & attr::kSettable);
  });
}

Error Dos::Delete(std::string_view path) {
  const Result<DosPath> dos_path = state_->Parse(path);
  if (!dos_path) return dos_path.error;
  const char drive = dos_path.value.drive;
  return state_->Guarded(drive, Access::kWrite, [&]() -> Error {
    const Result<std::shared_ptr<ImageDisk>> image = state_->ReadyImage(drive, Access::kWrite);
    if (!image) return image.error;
    if (image.value) return image.value->Delete(dos_path.value.names);
    const Result<HostLocation> location = state_->Locate(dos_path.value, Access::kWrite);
    if (!location) return location.error;
    const std::optional<HostEntry>& entry = location.value.entry;
    if (!entry) return Error::kFileNotFound;
    if (entry->directory()) return Error::kAccessDenied;
    // The host's unlink goes by the rights on the folder, not on the file, so the DOS read-only
    // rule has to be applied before it.
    if ((state_->attributes.Read(entry->host_path, entry->info) & attr::kReadOnly) != 0) {
      return Error::kAccessDenied;
    }
    // entry_path names the directory entry itself: deleting a symlink removes the link and leaves
    // its target, while the attributes above were read from the target.
    if (unlink(entry->entry_path.c_str()) != 0) return ErrorFromHost(errno, Access::kWrite);
    return Error::kNone;
  });
}

// OnFileAndNewPlace picks one of the two callbacks: the first for a disk image, the second for a
// host folder. The second dereferences the old place's entry unchecked, so it relies on being
// called only for a source that exists.
Error Dos::Rename(std::string_view from, std::string_view to) {
  return state_->OnFileAndNewPlace(
      from, to,
      [](ImageDisk& image, const DosPath& source, const DosPath& target) {
        return image.Rename(source.names, target.names);
      },
      [&](DriveBackend&, const HostLocation& old_place, const HostLocation& new_place) -> Error {
        const HostEntry& entry = *old_place.entry;
        // The new name may find the source itself, since lookups ignore case: a host file
        // readme.txt renamed to README.TXT is its own target. That is allowed and changes the case
        // on the host. If the host name is README.TXT already, the paths are equal and nothing is
        // done.
        const bool same_folder = old_place.directory == new_place.directory;
        // DOS never renames over an existing name, and moves files only: a folder keeps its parent.
        if (new_place.entry && !(same_folder && new_place.entry->entry_path == entry.entry_path)) {
          return Error::kAccessDenied;
        }
        if (entry.directory() && !same_folder) return Error::kAccessDenied;
        const std::string new_path = new_place.NewHostPath();
        if (new_path == entry.entry_path) return Error::kNone;
        // RENAME_NOREPLACE also guards a host name DOS does not see (a FIFO, an outward symlink).
        const unsigned flags = new_place.entry ? 0 : RENAME_NOREPLACE;
        if (renameat2(AT_FDCWD, entry.entry_path.c_str(), AT_FDCWD, new_path.c_str(), flags) != 0) {
          return errno == EEXIST ? Error::kAccessDenied : ErrorFromHost(errno, Access::kWrite);
        }
        return Error::kNone;
      });
}

// Unlike Rename, this may take the place of an existing file, but only within one folder, because
// the back end's Replace works inside a single folder. A target that is a folder or read-only is
// refused, and replacing a file with itself succeeds without doing anything.
Error Dos::ReplaceFile(std::string_view from, std::string_view to) {
  return state_->OnFileAndNewPlace(
      from, to,
      [](ImageDisk& image, const DosPath& source, const DosPath& target) {
        return image.Replace(source.names, target.names);
      },
      [&](DriveBackend& backend, const HostLocation& old_place, const HostLocation& new_place) -> Error {
        const HostEntry& entry = *old_place.entry;
        if (entry.directory()) return Error::kAccessDenied;
        if (old_place.directory != new_place.directory) return Error::kNotSameDevice;
        if (const std::optional<HostEntry>& replaced = new_place.entry) {
          if (replaced->entry_path == entry.entry_path) return Error::kNone;
          if (replaced->directory()) return Error::kAccessDenied;
          if ((state_->attributes.Read(replaced->host_path, replaced->info) & attr::kReadOnly) != 0) {
            return Error::kAccessDenied;
          }
        }
        return backend.Replace(entry, new_place);
      });
}

}  // namespace platform::dos
