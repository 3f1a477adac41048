#pragma once

// DOS attributes of host files as the drives keep them. Where the host's file system refuses user
// extended attributes, hidden, system and archive are kept in memory for the run instead (by
// inode, so a rename keeps them), and the user is told once.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/host_files.h"
#include "platform/dos/types.h"

namespace platform::dos {

class AttributeStore {
 public:
  using StoreFunction = std::function<host::AttributeWrite(const host::AttributeTarget& file, mode_t mode,
                                                           std::uint8_t attributes)>;
  using Notice = std::function<void(std::string_view text)>;

  // The defaults write to the host and tell the user on standard error.
  AttributeStore();
  AttributeStore(StoreFunction store, Notice notice);

  std::optional<std::uint8_t> Read(const std::string& host_path) const;
  // The same for a file whose stat (following symlinks) was just taken.
  std::uint8_t Read(const std::string& host_path, const struct stat& info) const;
  // Of a file whose stat (following symlinks) was just taken; nothing is written when the file
  // already reads so without recorded attributes. kAccessDenied when the host refuses the change
  // (a file of another user, for example).
  Error Write(const std::string& host_path, const struct stat& info, std::uint8_t attributes);
  // Of a file just made, open at fd as fstat just found it: written without a look, the caller
  // knowing they differ from what it reads as.
  Error WriteNew(int fd, const struct stat& info, std::uint8_t attributes);

 private:
  using Inode = std::pair<dev_t, ino_t>;

  // Writes them without looking first.
  Error Store(const host::AttributeTarget& file, const struct stat& info, std::uint8_t attributes);

  StoreFunction store_;
  Notice notice_;
  std::map<Inode, std::uint8_t> kept_;  // hidden, system and archive of files the host cannot mark
  bool told_ = false;
};

}  // namespace platform::dos
