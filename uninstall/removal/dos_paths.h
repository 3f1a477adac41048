#pragma once

// The DOS paths the removal compares and builds: full paths ("C:\APP\X.EXE") in upper case, the
// folder that holds a path, and a path given on the command line made full.

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace uninstall {

std::string UpperCase(std::string_view path);
// "C:\APP\X.EXE" -> "C:\APP"; "C:\X.EXE" -> "C:\".
std::string FolderOf(std::string_view path);
// folder + "\" + name, without a doubled backslash at a drive's root.
std::string JoinPath(std::string_view folder, std::string_view name);
// Whether path is folder itself or lies below it (both full paths; case ignored).
bool IsWithin(std::string_view path, std::string_view folder);
// The number of folders between the drive's root and the path.
int Depth(std::string_view path);

// A path in any form DOS takes ("X:NAME", "\A\B", "A\B", ".", "..") made full and upper case from
// the current drive and its directories; "." and ".." resolved, ".." stopping at the root.
std::string FullPath(const platform::dos::Dos& dos, std::string_view path);

}  // namespace uninstall
