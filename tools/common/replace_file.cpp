/*
 * Writes a new file beside its target and moves it into place once its data is on disk. The order
 * is Create, then Write and WriteAt, then Close and Rename, which Commit runs together with a sync
 * of the folder; CommitTogether runs the same steps across a set. The descriptor and the renamed
 * flag tell the destructor what is left to close and to unlink, so an early return in a caller
 * needs no cleanup.
 */
#include "tools/common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/common/write_all.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

std::unique_ptr<ReplaceFile> ReplaceFile::Create(const fs::path& final_path, Status& status) {
  // mkstemp overwrites the six X in this string, so afterwards it is the real name that the object
  // keeps. The shared folder matters because rename cannot cross file systems.
  std::string pattern =
      (FolderOf(final_path) / ("." + final_path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    status = Status::Fail("cannot create a file beside " + final_path.string() + ": " + Reason());
    return nullptr;
  }
  // mkstemp makes the file private; a new file gets the permissions the umask leaves.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return std::unique_ptr<ReplaceFile>(new ReplaceFile(final_path, pattern, fd));
}

ReplaceFile::ReplaceFile(fs::path final_path, fs::path temporary_path, int fd)
    : final_path_(std::move(final_path)), temporary_path_(std::move(temporary_path)), fd_(fd) {}

ReplaceFile::~ReplaceFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!renamed_) ::unlink(temporary_path_.c_str());
}

Status ReplaceFile::Failure(const char* what) const {
  return Status::Fail(std::string(what) + " " + final_path_.string() + ": " + Reason());
}

Status ReplaceFile::Write(std::span<const std::uint8_t> bytes) {
  if (!WriteAll(fd_, bytes)) return Failure("cannot write");
  return {};
}

Status ReplaceFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  if (written != static_cast<ssize_t>(bytes.size())) {
    // A short write sets no errno, so EIO supplies the reason for Failure's message.
    if (written >= 0) errno = EIO;
    return Failure("cannot write");
  }
  return {};
}

Status ReplaceFile::Close(std::optional<fs::perms> permissions) {
  bool written = ::fsync(fd_) == 0;
  if (written && permissions) written = ::fchmod(fd_, static_cast<mode_t>(*permissions)) == 0;
  // close may change errno, so the reason of an earlier failure is kept across it.
  const int error = errno;
  const bool closed = ::close(fd_) == 0;
  // Cleared even when close fails, so that the destructor does not close the number again.
  fd_ = -1;
  if (!written) errno = error;
  if (!written || !closed) return Failure("cannot write");
  return {};
}

Status ReplaceFile::Rename() {
  if (::rename(temporary_path_.c_str(), final_path_.c_str()) != 0) {
    return Failure("cannot rename the new file to");
  }
  renamed_ = true;
  return {};
}

Status ReplaceFile::Commit(std::optional<fs::perms> permissions) {
  if (Status status = Close(permissions); !status.ok()) return status;
  if (Status status = Rename(); !status.ok()) return status;
  return SyncFolder(FolderOf(final_path_));
}

Status CommitTogether(std::span<ReplaceFile* const> files) {
  // No rename starts until every file is closed, so a failed sync here leaves all targets as they
  // were.
  for (ReplaceFile* file : files) {
    if (Status status = file->Close(); !status.ok()) return status;
  }
  // The test before the decrement lets the unsigned index reach 0: three files go 2, 1, 0. If file
  // 0 fails, files 1 and 2 are already in place and are removed.
  for (std::size_t i = files.size(); i-- > 0;) {
    if (Status status = files[i]->Rename(); !status.ok()) {
      std::error_code ignored;
      for (std::size_t renamed = i + 1; renamed < files.size(); ++renamed)
        fs::remove(files[renamed]->final_path(), ignored);
      return status;
    }
  }
  if (files.empty()) return {};
  return SyncFolder(FolderOf(files.front()->final_path()));
}

Status SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return Status::Fail("cannot open the folder " + folder.string() + ": " + Reason());
  // A file system that cannot sync a folder's entries (EINVAL) has nothing more to give.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  if (!synced) return Status::Fail("cannot sync the folder " + folder.string() + ": " + Reason());
  return {};
}

}  // namespace tools
