#pragma once

// The DOS names an archive carries as member names (relative paths, "\"-separated, CP437), and
// the host paths they stand for when extracting. The member names of the files packed come from
// tools/shr/create_inputs.h; the names of continuation volumes from tools/common/volume_names.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shr {

// The relative host path that a member name stands for, "\" and "/" both separating its levels,
// each level's CP437 bytes in UTF-8 (the host name a drive shows under that DOS name). None when
// formats::IsSafeMemberName refuses it, as the installer does.
std::optional<std::filesystem::path> ExtractionPathFor(std::string_view member_name);

}  // namespace shr
