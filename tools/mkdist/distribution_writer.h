#pragma once

// Writing a distribution file: a program image followed by payload entries made from host files
// (their DOS attributes, date and time taken from the files) and the trailer.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/status.h"
#include "tools/mkdist/distribution_format.h"
#include "tools/mkdist/progress.h"

namespace mkdist {

struct InputFile {
  std::filesystem::path host_path;
  std::string entry_name;  // empty: the host file's own name
};

struct CreateOptions {
  std::filesystem::path output_path;
  std::filesystem::path image_path;  // any file: the host install program, a DOS program image ...
  std::vector<InputFile> inputs;
};

// Checks every input before anything is written: a missing or unreadable file, a name that is not
// a valid DOS 8.3 name, a name given twice (case ignored) or a file too large for 32-bit offsets
// fails with a message naming it, and no output file is left behind. Entry names are stored in
// upper case.
tools::Status CreateDistribution(const CreateOptions& options, Progress& progress);

struct PlannedEntry {
  EntryInfo info;
  std::filesystem::path host_path;
};
// The checks of CreateDistribution, and the entries they give: each input's upper-case name,
// attributes, date, time and size (capped at 4 GB; the writer refuses what does not fit).
tools::Status PlanEntries(const std::vector<InputFile>& inputs, std::vector<PlannedEntry>& entries);

// The lower layer: writes image_path and the given entries (names, attributes, dates as they are,
// sizes and offsets filled in from the files) without checking the names, so that tests can build
// files that the checks above refuse, such as two entries of the same name.
tools::Status WriteDistribution(const std::filesystem::path& output_path,
                                const std::filesystem::path& image_path, std::vector<PlannedEntry> entries,
                                Progress& progress);

}  // namespace mkdist
