#pragma once

// Runs the shr command line in-process, and looks at what it leaves.

#include <filesystem>
#include <string>
#include <vector>

namespace shr_testing {

struct ShrRun {
  int status;
  std::string out;
  std::string err;
};

ShrRun Shr(const std::vector<std::string>& arguments);

// The files below root (links not followed), as relative paths in sorted order.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

// The member names of an archive, in their order.
std::vector<std::string> MemberNames(const std::filesystem::path& archive);

}  // namespace shr_testing
