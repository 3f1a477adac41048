// mkdist: writes, lists and extracts distribution files of install.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdist/cli.h"

namespace {

bool IsFile(const std::string& path) {
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

// The install program beside this mkdist (an installed pair), else the one of this build tree.
std::string DefaultImage() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside(self, static_cast<std::size_t>(length));
    beside = beside.substr(0, beside.find_last_of('/') + 1) + "install";
    if (IsFile(beside)) return beside;
  }
  if (IsFile(MKDIST_BUILT_INSTALL)) return MKDIST_BUILT_INSTALL;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return mkdist::RunMkdist(args, DefaultImage(), stdout, stderr);
}
