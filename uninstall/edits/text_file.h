#pragma once

// Whole files of a DOS drive read and written for the undoing of line edits. A file is never
// written in place: the new bytes go to a temporary file in its folder (its base name with the
// extension ".$$$"), which then replaces it in one step, so that a run ended at any moment leaves
// the old file or the new one, never a part of either.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace uninstall {

// The file's bytes; none when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(platform::dos::Dos& dos, std::string_view path);

// Replaces path's contents with bytes, keeping its attributes (a missing file is created); the
// file gets stamp as its date and time, or the time of the writing without one. kNone when done;
// otherwise the file is as it was and the temporary is gone.
platform::dos::Error ReplaceContents(platform::dos::Dos& dos, std::string_view path, std::string_view bytes,
                                     std::optional<platform::dos::PackedDateTime> stamp = std::nullopt);

// path with another extension ("C:\CONFIG.SYS", "BAK" -> "C:\CONFIG.BAK").
std::string WithExtension(std::string_view path, std::string_view extension);

}  // namespace uninstall
