#pragma once

// Text files as the edits read and replace them: read whole through a DOS text stream (CR LF as a
// line feed, up to a Ctrl-Z), lines of any length kept whole, and written anew in one step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace install {

// The whole file; none when it cannot be opened or a read fails (never a part of it).
std::optional<std::string> ReadTextFile(platform::dos::Dos& dos, std::string_view path);

// The lines of a text, each with its line feed when it has one (the last may lack it).
std::vector<std::string> SplitLines(std::string_view text);

// Adds a line feed to a text that does not end with one yet (an empty text stays empty).
void EndWithNewline(std::string& text);

// "~0000.tmp" in the folder of path (the part up to and including its last "\").
std::string TemporaryBeside(std::string_view path);

// Writes text as a DOS text file to the temporary beside path, checks and flushes it, then puts
// it in path's place in one step (path may be missing). False when any of it failed: the
// temporary is removed and path is as it was.
bool ReplaceTextFile(platform::dos::Dos& dos, std::string_view path, std::string_view text);

}  // namespace install
