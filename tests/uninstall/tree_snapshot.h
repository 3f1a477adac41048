#pragma once

// What a host folder holds, as DOS sees it: every file and folder below it with its bytes, DOS
// attributes and DOS date and time, for comparing a machine's folder before and after.

#include <map>
#include <string>

namespace uninstall_test {

struct SnapshotEntry {
  bool folder = false;
  std::string bytes;
  unsigned attributes = 0;
  unsigned date = 0, time = 0;
  friend bool operator==(const SnapshotEntry&, const SnapshotEntry&) = default;
};

// By path relative to the folder.
using TreeSnapshot = std::map<std::string, SnapshotEntry>;

TreeSnapshot Snapshot(const std::string& folder);

// The differences, one line each ("+ path", "- path", "~ path"), for failure messages.
std::string Differences(const TreeSnapshot& before, const TreeSnapshot& after);

}  // namespace uninstall_test
