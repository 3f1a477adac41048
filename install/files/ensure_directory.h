#pragma once

// Creating a directory path level by level, with an install-log record for every level created.

#include <string_view>

namespace install {

struct FilesRun;

// Makes the path's drive current (the drive of DEFAULTDIR when the path has none) and the path the
// current directory, creating each missing level after start (a leading part of path that already
// exists: empty, "X:\" or longer). Each created level is logged as "DIRECTORY: <level>", parents
// first, in one append. 0 when the path exists; 1 after a message box ("Invalid drive
// specification." for a drive that cannot be made current, "Invalid directory !" for a level that
// cannot be created or entered).
int EnsureDirectory(FilesRun& run, std::string_view path, std::string_view start);

}  // namespace install
