#pragma once

// The installation pass: the FILE and INSERTDISK entries in script order, each selected file found
// on the source (the payload, then the install disk) and installed into its destination directory,
// unpacked from a shrink archive, expanded by an outside program, or copied.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace install {

struct FilesRun;

// The source directory of the run, the entry's SOURCE directory applied to it, and name.
inline constexpr std::size_t kSourceNameBytes = 100;  // the result is cut to 99 characters

// Runs once, after the destination has been chosen; the current directory is DEFAULTDIR.
void InstallationPass(FilesRun& run);

// One FILE entry's file part (a name or a pattern) into destination. A name found nowhere is
// asked for on the current disk entry's disk, or ends the run when no disk entry came yet.
void InstallFile(FilesRun& run, std::size_t entry_index, std::string_view name, std::string_view destination);

// The full source path of name (none: of the directory) for the entry at entry_index. The entry's
// SOURCE text has its variables substituted in place.
std::string SourceName(FilesRun& run, std::size_t entry_index, std::optional<std::string_view> name);

// The next FILE entries look at their destination directories again, even for directory parts
// seen before: called by whatever may change the current directory or the destination's
// folders (another program, a disk change or a disk-error prompt, an archive's extraction).
void ForgetPreparedDestinations(FilesRun& run);

// A file entry that the pass will not reach, because a disk change for an archive's next volume
// moved the pass past it: counted as not installed when it is selected and names no volume read
// already. Its name has its variables substituted in place.
void PassOverEntry(FilesRun& run, std::size_t entry_index);

// Whether a file entry's GROUP items allow it: no GROUP option, or any of its items selected.
bool IsEntrySelected(const FilesRun& run, std::size_t entry_index);

}  // namespace install
