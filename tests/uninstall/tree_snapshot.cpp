/*
 * Walks a folder tree into a map keyed by relative path and compares two such maps, so a test can
 * snapshot a folder before and after a run and expect an empty string when nothing changed.
 */
#include "tests/uninstall/tree_snapshot.h"

#include <filesystem>

#include "platform/dos/host_files.h"
#include "tests/support/temp_dir.h"

namespace uninstall_test {

namespace host = platform::dos::host;

TreeSnapshot Snapshot(const std::string& folder) {
  TreeSnapshot snapshot;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string path = item.path().string();
    SnapshotEntry entry;
    entry.folder = item.is_directory();
    if (!entry.folder) entry.bytes = test_support::ReadHostFile(path);
    // An entry whose attributes cannot be read is still recorded, with 0xFF in their place.
    entry.attributes = host::ReadAttributes(path).value_or(0xFF);
    // Folders keep date and time 0, so a folder's changed stamp is not reported as a difference.
    if (!entry.folder) {
      const auto stamp = host::ReadStamp(path);
      if (stamp) {
        entry.date = stamp->date;
        entry.time = stamp->time;
      }
    }
    snapshot[std::filesystem::relative(item.path(), folder).string()] = entry;
  }
  return snapshot;
}

std::string Differences(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::string lines;
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      lines += "- " + path + "\n";
    } else if (!(found->second == entry)) {
      lines += "~ " + path + "\n";
    }
  }
  // The second pass finds only additions; a renamed file therefore shows as one "-" and one "+"
  // line.
  for (const auto& [path, entry] : after) {
    if (!before.contains(path)) lines += "+ " + path + "\n";
  }
  return lines;
}

}  // namespace uninstall_test
