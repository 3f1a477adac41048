#pragma once

// The DOS names an archive carries: member names (relative paths, "\"-separated, CP437) and the
// names of continuation volumes; and the host paths they stand for when extracting. The member
// names of the files packed come from tools/shr/create_inputs.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shr {

// The relative host path that a member name stands for, "\" and "/" both separating its levels,
// each level's CP437 bytes in UTF-8 (the host name a drive shows under that DOS name). None when
// formats::IsSafeMemberName refuses it, as the installer does.
std::optional<std::filesystem::path> ExtractionPathFor(std::string_view member_name);

// The name of volume `number` (2 for the first continuation, up to 99) of a set whose first volume
// is named `first_volume`: the same base name with the extension "Snn", upper-cased. None when the
// first volume's name is no DOS 8.3 name or the number is out of range.
std::optional<std::string> ContinuationVolumeName(std::string_view first_volume, unsigned number);
inline constexpr unsigned kMaxVolumes = 99;

}  // namespace shr
