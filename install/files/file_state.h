#pragma once

// The entry list of FILE and INSERTDISK directives, the position of the installation pass, the
// disk-error record and the console hooks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "install/files/console_hooks.h"
#include "install/files/disk_errors.h"
#include "install/files/not_installed.h"
#include "install/script/file_entry.h"

namespace install {

struct FileInstallState {
  // Filled by the directive pass (and the deferred pass) in script order.
  std::vector<FileEntry> entries;
  // Some FILE line carried COMPRESSED or SELF-EXTRACT: progress counts entries.
  bool compressed_present = false;

  // The installation pass.
  std::size_t pass_position = 0;  // index of the entry being handled
  int current_disk_entry = -1;    // index of the last disk entry reached
  // Archive volumes already read as continuations of a multi-volume set (names of at most 98
  // characters); FILE entries naming one of them are passed over.
  std::vector<std::string> continuation_volumes;
  std::uint8_t current_drive = 0;  // drive made current last (1 = A:); 0 before the first change
  // The destinations the pass prepared for directory parts of FILE names, kept while nothing can
  // have changed the current directory or the destination's folders since (only plain copies and
  // other preparations came after them, each ending in the same current directory): a later
  // entry of a part seen needs no second look, however its folders alternate. Forgotten by
  // ForgetPreparedDestinations.
  std::map<std::string, std::string, std::less<>> prepared_destinations;  // directory part: path
  // The folders where a file was written without a name since then, the temporary file a stopped
  // run may have left there looked for and removed (forgotten with the prepared destinations).
  std::set<std::string, std::less<>> swept_folders;
  // The absolute folder (ending in "\") that the last archive member's EnsureDirectory made
  // current, so that the members after it in the same folder need no second walk; forgotten with
  // the prepared destinations.
  std::string member_folder;
  // What the pass could not install, in the order it happened.
  NotInstalledFiles not_installed;
  // The copy buffer, taken at the first copy and kept for the others of the run.
  std::vector<std::uint8_t> copy_buffer;

  // Shared with the critical-error hook, which stays in the vector table after the run.
  std::shared_ptr<DiskErrorRecord> disk_error = std::make_shared<DiskErrorRecord>();
  ConsoleHooks console_hooks;
};

}  // namespace install
