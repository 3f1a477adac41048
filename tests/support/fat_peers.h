#pragma once

// The FAT tools of dosfstools and mtools as oracles: images made, filled, listed and checked by
// them, never by the code under test.

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace test_support {

// Whether mkfs.fat, fsck.fat, mcopy and the other tools used here are installed.
bool FatPeersInstalled();
// mkfs.fat -C IMAGE KILOBYTES with the extra arguments (-n LABEL, -F 16 ...); throws on failure.
void MakeFatImage(const std::string& image, unsigned kilobytes,
                  const std::vector<std::string>& arguments = {});
// An mtools command (mcopy, mdir, mattrib, mlabel ...) on an image: argv without the "-i IMAGE".
ChildResult Mtools(const std::string& command, const std::string& image,
                   const std::vector<std::string>& arguments);
// fsck.fat -n: status 0 when the volume is clean.
ChildResult FsckFat(const std::string& image);

}  // namespace test_support
