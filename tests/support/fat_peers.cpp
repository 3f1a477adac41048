/*
 * Wraps the external FAT tools as calls to RunTool with one shared time limit. MakeFatImage turns
 * a failed run into an exception, while Mtools and FsckFat hand the whole ChildResult back for the
 * test to judge.
 */
#include "tests/support/fat_peers.h"

#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace {

constexpr auto kPeerTimeout = std::chrono::seconds(60);

}  // namespace

bool FatPeersInstalled() {
  for (const char* tool : {"mkfs.fat", "fsck.fat", "mcopy", "mdir", "mattrib"}) {
    if (!ToolInstalled(tool)) return false;
  }
  return true;
}

void MakeFatImage(const std::string& image, unsigned kilobytes, const std::vector<std::string>& arguments) {
  // Options go before the image and its size: {"-F", "12"} with a.img and 1440 runs mkfs.fat -C -F
  // 12 a.img 1440.
  std::vector<std::string> argv = {"mkfs.fat", "-C"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(image);
  argv.push_back(std::to_string(kilobytes));
  const ChildResult made = RunTool(argv, "", kPeerTimeout);
  if (made.status != 0) throw std::runtime_error("mkfs.fat failed: " + made.err);
}

ChildResult Mtools(const std::string& command, const std::string& image,
                   const std::vector<std::string>& arguments) {
  // mtools refuses images whose geometry it would not have chosen itself, unless told otherwise.
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  // The variable set above stays in this process's environment, from which the child inherits it.
  std::vector<std::string> argv = {command, "-i", image};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunTool(argv, "", kPeerTimeout);
}

ChildResult FsckFat(const std::string& image) {
  return RunTool({"fsck.fat", "-n", image}, "", kPeerTimeout);
}

}  // namespace test_support
