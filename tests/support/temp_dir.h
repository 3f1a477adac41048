#pragma once

// A fresh host folder for one test, removed with everything in it when the object goes.

#include <string>

namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string Join(const std::string& relative) const;
  // Writes a host file (creating its folders) and returns its full path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  std::string MakeDir(const std::string& relative) const;

 private:
  std::string path_;
};

// The whole of a host file, given by its full path; throws std::runtime_error when it cannot be read.
std::string ReadHostFile(const std::string& path);

}  // namespace test_support
