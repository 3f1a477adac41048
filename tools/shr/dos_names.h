#pragma once

// The DOS names an archive carries: member names (relative paths, "\"-separated) and the names of
// continuation volumes; and the host paths they stand for when extracting.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shr {

// The member name of a file given by its path relative to the archive's base directory: each part
// upper-cased and checked to be a DOS 8.3 name, "." parts dropped, joined with "\". None, with the
// reason in `why`, when a part is no 8.3 name, the path leaves the base (absolute, ".."), names
// nothing, or is too long for the header.
std::optional<std::string> MemberNameFor(const std::filesystem::path& relative, std::string& why);

// The relative host path that a member name stands for, "\" and "/" both separating its levels.
// None when formats::IsSafeMemberName refuses it, as the installer does.
std::optional<std::filesystem::path> ExtractionPathFor(std::string_view member_name);

// The name of volume `number` (2 for the first continuation, up to 99) of a set whose first volume
// is named `first_volume`: the same base name with the extension "Snn", upper-cased. None when the
// first volume's name is no DOS 8.3 name or the number is out of range.
std::optional<std::string> ContinuationVolumeName(std::string_view first_volume, unsigned number);
inline constexpr unsigned kMaxVolumes = 99;

}  // namespace shr
