#pragma once

// Names that the layouts store for a file beside others: payload entries and next volumes.

#include <string_view>

namespace formats {

// One file of a folder: not empty, no "\", "/" or ":" (so no drive or directory part), not made of
// dots only.
bool IsPlainFileName(std::string_view name);

// The file's own name in a DOS path: what follows its last "\", "/" or ":" (the whole path when it
// has none).
std::string_view FileNameOf(std::string_view path);

}  // namespace formats
