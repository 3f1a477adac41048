#pragma once

// The script read from the installation sources: looked up in the payload first, then on disk,
// every failed open and read offered again on a disk error.

#include <string_view>

namespace install {

struct Installer;

// Opens the script (its SourcePath), runs the scan and the directive pass over it and closes it.
// 0 when the script was read and applied, -1 when it cannot be opened. A fault in the script ends
// the program through ScriptError.
int ReadScript(Installer& installer, std::string_view script_path);

}  // namespace install
