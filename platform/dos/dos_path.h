#pragma once

// DOS paths taken apart the way DOS reads them: an optional "X:", separators "\" or "/", names
// truncated to 8.3 and upper-cased, "." ignored and ".." going up but never above the root.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/types.h"

namespace platform::dos {

// A resolved path: the drive and the names from its root down.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> names;
};

enum class Wildcards : bool { kRefused, kAllowed };

// The upper-case 8.3 form of one name as DOS reads it: the name cut to 8 and the extension to 3
// characters, a trailing dot dropped ("readme.text" -> "README.TEX"). None for a name DOS refuses:
// empty, more than one dot, or a character outside the 8.3 set ('*' and '?' pass with kAllowed).
std::optional<std::string> CanonicalName(std::string_view name, Wildcards wildcards);

// The names of a drive's current directory.
using CurrentDirectoryOf = std::function<std::vector<std::string>(char drive)>;

// Resolves a path in any DOS form against the current drive and directories. The last name may
// hold wildcards when wildcards is kAllowed. Fails with kPathNotFound for an empty or malformed
// path (kFileNotFound when only the last name is malformed).
Result<DosPath> ParseDosPath(std::string_view path, char current_drive, const CurrentDirectoryOf& current,
                             Wildcards wildcards = Wildcards::kRefused);

// Splits a find pattern into the directory part and the last name ("C:\A\*.*" -> "C:\A\" and
// "*.*"; "C:X*" -> "C:" and "X*"; "*.TXT" -> "" and "*.TXT").
std::pair<std::string_view, std::string_view> SplitLastName(std::string_view path);

}  // namespace platform::dos
