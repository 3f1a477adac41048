#pragma once

// How the installation moves the progress display: by bytes, or by entries when the byte total is
// 0 (an external decompressor is used somewhere, or no amount is known).

#include "install/installer.h"

namespace install {

inline bool ProgressCountsBytes(const Installer& installer) {
  return installer.ui.progress.byte_total != 0;
}

}  // namespace install
