/*
 * Gives a test its own folder, made in the constructor and removed with its contents in the
 * destructor. The file methods take paths relative to it and report failures by throwing.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X characters, so it needs a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "dostest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only folders left by a test must not stop the clean-up.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // Rights are added as the walk meets a folder, before it steps inside, so a locked folder can
    // be opened next.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Join(const std::string& relative) const {
  return path_ + "/" + relative;
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path full = Join(relative);
  // Missing parent folders are made first; an existing file is overwritten.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full.string());
  return full.string();
}

std::string TempDir::ReadFile(const std::string& relative) const {
  return ReadHostFile(Join(relative));
}

// A folder that already exists is no error.
std::string TempDir::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(Join(relative));
  return Join(relative);
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators take the bytes as they are, white space and zero bytes included.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace test_support
