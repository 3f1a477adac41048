#pragma once

// A file that appears at its final path complete or not at all: it is written to a temporary in
// the same folder, synced, and renamed over the target, and the folder is synced so that the rename
// survives a crash. Until the rename the target is untouched; the temporary is removed when the
// object goes without having been renamed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "tools/common/status.h"

namespace tools {

class ReplaceFile {
 public:
  // Creates ".NAME.tmp-XXXXXX" beside final_path, with the permissions a new file gets. None, with
  // the reason in status, when it cannot be created.
  static std::unique_ptr<ReplaceFile> Create(const std::filesystem::path& final_path, Status& status);
  ~ReplaceFile();
  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  // Appends the bytes.
  Status Write(std::span<const std::uint8_t> bytes);
  // Overwrites bytes already written at offset, leaving the end where it is.
  Status WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

  const std::filesystem::path& final_path() const { return final_path_; }
  // Where the bytes are until the rename: a caller may set dates or attributes on it.
  const std::filesystem::path& temporary_path() const { return temporary_path_; }

  // Syncs the data to the disk, gives the file the permissions (when given) and closes it.
  Status Close(std::optional<std::filesystem::perms> permissions = std::nullopt);
  // Renames the closed temporary over the final path.
  Status Rename();
  // Close, Rename and the sync of the folder, for a file that is replaced on its own.
  Status Commit(std::optional<std::filesystem::perms> permissions = std::nullopt);

 private:
  ReplaceFile(std::filesystem::path final_path, std::filesystem::path temporary_path, int fd);
  Status Failure(const char* what) const;

  std::filesystem::path final_path_;
  std::filesystem::path temporary_path_;
  int fd_;
  bool renamed_ = false;
};

// Commits files of one folder that belong together, such as the volumes of an archive or the
// images of a disk set: closes them all, renames them into place from the last to the first (so
// that a first file that names the others never names one that is not there yet) and syncs the
// folder. When a rename fails, the files renamed before it are removed: no part of the set stays.
Status CommitTogether(std::span<ReplaceFile* const> files);

// Syncs a folder's entries, so that files renamed into it stay renamed after a crash.
Status SyncFolder(const std::filesystem::path& folder);

// The folder a path lies in: its parent, or "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

}  // namespace tools
