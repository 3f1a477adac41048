#pragma once

// The entry list of FILE and INSERTDISK directives, the position of the installation pass, the
// disk-error record and the console hooks.

#include <vector>

#include "install/files/file_entry.h"

namespace install {

struct FileInstallState {
  // Filled by the directive pass (and the deferred pass) in script order.
  std::vector<FileEntry> entries;
  // Some FILE line carried COMPRESSED or SELF-EXTRACT: progress counts entries.
  bool compressed_present = false;
};

}  // namespace install
