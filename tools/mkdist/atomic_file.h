#pragma once

// A file that appears at its final path complete or not at all: it is written to a temporary in
// the same directory, synced and renamed over the target. Until Commit succeeds the target is
// untouched, and the temporary is removed when the object goes.

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/mkdist/status.h"

namespace mkdist {

class AtomicFile {
 public:
  // None, with the reason in status, when the temporary cannot be created.
  static std::unique_ptr<AtomicFile> Create(const std::string& final_path, Status& status);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Write(const void* bytes, std::size_t count);
  // Hands the written bytes to the file, so that its date can be set before Commit.
  bool Flush();
  const std::string& temporary_path() const { return temporary_path_; }
  // Syncs, gives the file mode, closes and renames it over the final path, then syncs the
  // directory.
  Status Commit(mode_t mode);

 private:
  AtomicFile(std::string final_path, std::string temporary_path, std::FILE* stream);
  std::string final_path_;
  std::string temporary_path_;
  std::FILE* stream_;
  bool committed_ = false;
};

}  // namespace mkdist
