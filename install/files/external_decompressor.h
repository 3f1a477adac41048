#pragma once

// FILE entries marked COMPRESSED or SELF-EXTRACT are expanded by an outside program (the one the
// COMPRESSION setting names, or the archive itself), whose console output is kept inside a window.

#include <string>
#include <string_view>

#include "install/script/file_entry.h"
#include "install/script/settings.h"

namespace install {

struct FilesRun;

// The command line for source (the archive's full path) into destination (a directory; the line
// gives it a trailing "\").
std::string DecompressorCommandLine(Compression compression, EntryCompression kind, OverwriteMode overwrite,
                                    std::string_view source, std::string_view destination);

// Shows base as the file being installed, opens the output window (screen columns 5-76, rows
// 17-23), runs the command line with the console hooks on the window's interior, then removes the
// hooks and the window. The program's exit status is not examined.
void RunDecompressor(FilesRun& run, const FileEntry& entry, std::string_view base, std::string_view source,
                     std::string_view destination);

}  // namespace install
