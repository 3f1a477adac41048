#pragma once

// The names of the volumes of a multi-volume shrink archive: the continuations are named after
// the first volume, which lies beside them.

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The name of volume `number` (2 for the first continuation, up to 99) of a set whose first volume
// is named `first_volume`: the same base name with the extension "Snn", upper-cased. None when the
// first volume's name is no DOS 8.3 name or the number is out of range.
std::optional<std::string> ContinuationVolumeName(std::string_view first_volume, unsigned number);
inline constexpr unsigned kMaxVolumes = 99;

}  // namespace tools
