#pragma once

// Disk changes: the prompt for an INSERTDISK entry's disk, with its volume-label check, and the
// move to the next disk while a shrink archive continues across disks.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace install {

struct FilesRun;

// Lines of a disk prompt longer than this are shortened so that the window fits the screen.
inline constexpr std::size_t kPromptLineChars = 78;

// Shows "<InsertDiskPrompt> <description>" (with a missing file name, "<FileNotFoundPrompt>
// <name>" above it) for the disk entry at index, or for the default disk ("the next disk", no
// label) when index is outside the list or not a disk entry; waits for a key and, when the entry
// has a volume label, asks again until the source drive holds a disk with that label. Esc asks
// the quit question. Closes the payload for the rest of the run.
void PromptForDisk(FilesRun& run, std::size_t index, std::optional<std::string_view> missing_name);

// A shrink archive continues on the next disk: with advance, the pass moves one entry on and that
// entry becomes the current disk entry; file entries up to the next disk entry are passed over
// (the pass does not install them; see PassOverEntry); then the disk is prompted for.
void NextDisk(FilesRun& run, bool advance);

// Whether the volume name found (DOS's 8.3 form, "INSTALLD.ISK") is the expected label: when it
// is longer than the label its last "." is removed; then the two compare ignoring case.
bool VolumeLabelMatches(std::string_view found, std::string_view expected);

// "<prompt> <value>", shortened to kPromptLineChars by dropping the start of value behind "...".
std::string DiskPromptLine(std::string_view prompt, std::string_view value);

}  // namespace install
