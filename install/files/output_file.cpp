#include "install/files/output_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "formats/file_names.h"
#include "install/files/disk_errors.h"
#include "install/files/files_run.h"
#include "install/files/retried_calls.h"
#include "install/ui/exits.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"

namespace install {
namespace {

using platform::dos::Error;

// Every folder has one temporary name, taken by one file at a time (a replacing one, or any where
// the drive cannot hold files without a name), so that a temporary file a stopped run left behind
// is reused (truncated) by the next file written into its folder, or removed beside a file that is
// kept or once the folder gets a file without a name (RemoveLeftover). Since IsTemporaryName keeps
// every installed file off that name, a leftover can never be one of the distribution's files, nor
// can a new temporary file overwrite one. It has no "~": DOS finds such a name only among the
// folder's generated short names, made again after every change.
constexpr std::string_view kTemporaryName = "INSTALL.$$$";

std::string_view FolderOf(std::string_view path) {
  return path.substr(0, path.size() - formats::FileNameOf(path).size());
}

std::string TemporaryBeside(std::string_view path) {
  return std::string(FolderOf(path)) + std::string(kTemporaryName);
}

}  // namespace

bool IsTemporaryName(std::string_view path) {
  const std::optional<std::string> name =
      platform::dos::CanonicalName(formats::FileNameOf(path), platform::dos::Wildcards::kRefused);
  return name == kTemporaryName;
}

void RemoveLeftover(FilesRun& run, std::string_view path) {
  const std::string temporary = TemporaryBeside(path);
  if (!run.dos.GetAttributes(temporary).ok()) return;
  CallRetried(run, [&run, &temporary] { return run.dos.Delete(temporary); });
}

std::unique_ptr<OutputFile> OutputFile::Create(FilesRun& run, std::string_view path,
                                               std::span<std::uint8_t> collect) {
  std::string temporary = TemporaryBeside(path);
  platform::dos::Result<platform::dos::Handle> created = CreateUnnamedRetried(run, path);
  const bool unnamed = created.ok();
  // A file without a name takes no leftover over: one is removed as the folder gets its first file.
  if (unnamed && !run.files.swept_folders.contains(FolderOf(path))) {
    run.files.swept_folders.emplace(FolderOf(path));
    RemoveLeftover(run, path);
  }
  // A drive that cannot hold a file without a name has it written under the temporary name.
  if (created.error == Error::kInvalidFunction) created = CreateRetried(run, temporary);
  if (!created.ok()) return nullptr;
  return std::unique_ptr<OutputFile>(
      new OutputFile(run, path, std::move(temporary), created.value, unnamed, collect));
}

OutputFile::OutputFile(FilesRun& run, std::string_view path, std::string temporary,
                       platform::dos::Handle handle, bool unnamed, std::span<std::uint8_t> collect)
    : run_(run),
      path_(path),
      temporary_(std::move(temporary)),
      handle_(handle),
      unnamed_(unnamed),
      temporary_exists_(!unnamed),
      collect_(collect) {
  // However the run ends from here (a fatal error, a quit at a disk prompt), no new file stays.
  cleanup_ = run_.exits.Register([this] { Discard(); });
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (collect_.empty()) {
    WriteOut(bytes);
    return;
  }
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), collect_.size() - collected_);
    std::memcpy(collect_.data() + collected_, bytes.data(), taken);
    collected_ += taken;
    bytes = bytes.subspan(taken);
    if (collected_ == collect_.size()) Flush();
  }
}

bool OutputFile::Commit(platform::dos::PackedDateTime stamp, std::uint8_t attributes) {
  Flush();
  run_.dos.SetFileDateTime(handle_, stamp);
  if (unnamed_) {
    if (NameUnnamed(attributes)) return true;
    if (!temporary_exists_) return false;
  } else {
    const Error closed = run_.dos.Close(handle_);
    handle_ = -1;
    if (closed != Error::kNone) Abandon("  Writing disk error !!!\n");
  }
  if (PlaceTemporary() != Error::kNone) {
    Discard();
    return false;
  }
  temporary_exists_ = false;
  run_.exits.Unregister(cleanup_);
  // The temporary file was created with archive alone, and the name it now has keeps that.
  if (attributes != platform::dos::attr::kArchive) run_.dos.SetAttributes(path_, attributes);
  return true;
}

bool OutputFile::NameUnnamed(std::uint8_t attributes) {
  Error named =
      CallRetried(run_, [this, attributes] { return run_.dos.CloseAs(handle_, path_, attributes); });
  if (named == Error::kNone) {
    handle_ = -1;
    unnamed_ = false;
    run_.exits.Unregister(cleanup_);
    return true;
  }
  // Something has the name: the file takes the temporary one, from which it replaces what is
  // there when that may be replaced (PlaceTemporary).
  if (named == Error::kAccessDenied) {
    RemoveLeftover(run_, path_);
    named = CallRetried(
        run_, [this] { return run_.dos.CloseAs(handle_, temporary_, platform::dos::attr::kArchive); });
    if (named == Error::kNone) {
      handle_ = -1;
      unnamed_ = false;
      temporary_exists_ = true;
      return false;
    }
  }
  // The only failure left after the retries without a critical error: the bytes lost at the close.
  if (named == Error::kGeneralFailure) Abandon("  Writing disk error !!!\n");
  Discard();
  return false;
}

Error OutputFile::PlaceTemporary() {
  // A free name is taken by a rename. A file there already is replaced in one step, the new
  // bytes reaching the disk first, so that not even a power failure can cost the old file; the
  // sync that takes is paid only where an old file is at stake.
  Error placed = CallRetried(run_, [this] { return run_.dos.Rename(temporary_, path_); });
  if (placed != Error::kAccessDenied) return placed;
  // Only a file DOS sees is replaced: a host entry it cannot see (a FIFO, a symlink leading out)
  // keeps the name, as it would refuse a create.
  const platform::dos::Result<std::uint8_t> existing = run_.dos.GetAttributes(path_);
  if (!existing.ok()) return placed;
  // Only now, with the new file whole, does a read-only file there lose its protection.
  if ((existing.value & platform::dos::attr::kReadOnly) != 0) run_.dos.SetAttributes(path_, 0);
  return CallRetried(run_, [this] { return run_.dos.ReplaceFile(temporary_, path_); });
}

void OutputFile::Abandon(std::string_view message) {
  Discard();
  FatalExit(run_.screen, message);
}

void OutputFile::Discard() {
  Close();  // a file without a name goes with it
  run_.exits.Unregister(cleanup_);
  if (!temporary_exists_) return;
  temporary_exists_ = false;
  run_.dos.Delete(temporary_);
}

void OutputFile::WriteOut(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;  // a write of nothing would truncate the file
  platform::dos::Result<std::uint32_t> written;
  do {
    written = run_.dos.Write(handle_, bytes);
  } while (RetryOnDiskError(run_, written.ok() ? 0 : -1, FailureConvention::kMinusOne));
  if (!written.ok()) Abandon("  Writing disk error !!!\n");
  if (written.value < bytes.size()) Abandon(" Disk full writing file " + path_ + " ");
}

void OutputFile::Flush() {
  const std::size_t collected = collected_;
  collected_ = 0;
  WriteOut(collect_.first(collected));
}

void OutputFile::Close() {
  if (handle_ < 0) return;
  run_.dos.Close(handle_);
  handle_ = -1;
}

}  // namespace install
