#pragma once

// The DOS names an archive carries as member names (relative paths, "\"-separated), and the host
// paths they stand for when extracting.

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

}  // namespace shr
