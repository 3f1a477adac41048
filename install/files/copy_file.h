#pragma once

// The plain copy of a source file to the destination.

#include <cstdint>
#include <memory>
#include <string_view>

#include "install/files/source_file.h"

namespace install {

struct FilesRun;

// The copy buffer's size when that much memory is free (less is taken when not).
inline constexpr std::size_t kCopyBufferBytes = 32768;

// Copies source_path to destination_path through an OutputFile (so that an existing file, a
// read-only one too, is replaced only by the whole copy), gives it the source's date and time and
// the attributes (0: a normal file), logs "FILE: " + destination_path and moves the progress by the
// bytes copied. Ends the run through FatalExit when no buffer can be had ("Malloc failed !"), the
// destination cannot be created or put in place ("File creation error"), the source cannot be
// opened or read, or the destination disk refuses or runs out of room; the partial copy is removed
// then and the old file stays.
void CopyFile(FilesRun& run, std::string_view destination_path, std::string_view source_path,
              std::uint16_t attributes, bool no_display);
// The same with the source already open (at its start); source_path names it in messages.
void CopyFile(FilesRun& run, std::string_view destination_path, std::unique_ptr<SourceFile> source,
              std::string_view source_path, std::uint16_t attributes, bool no_display);

}  // namespace install
