/*
 * Keeps one temporary folder per name in a function-local static map, so repeated calls return the
 * same path and a normal exit removes the folders.
 */
#include "fuzz/support/scratch_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace fuzz_support {
namespace {

struct Folder {
  std::string path;
  explicit Folder(const std::string& name) : path("/tmp/" + name + "-XXXXXX") {
    // mkdtemp replaces the X characters in place, so path then holds the real name.
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchFolder(const std::string& name) {
  static std::map<std::string, Folder> folders;
  // A Folder is constructed only when the name is new.
  return folders.try_emplace(name, name).first->second.path;
}

void WriteHostFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

}  // namespace fuzz_support
