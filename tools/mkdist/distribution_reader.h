#pragma once

// Looking into an existing distribution file: listing its entries and extracting them as host
// files with their DOS attributes, date and time.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/status.h"
#include "tools/mkdist/progress.h"

namespace mkdist {

// One line per entry (name, size, attributes, date, time) on out, in chain order. A damaged
// distribution lists what comes before the damage and fails.
tools::Status ListDistribution(const std::filesystem::path& distribution_path, std::FILE* out);

struct ExtractOptions {
  std::filesystem::path distribution_path;
  std::filesystem::path into_directory = ".";  // created when missing
  std::vector<std::string> names;              // empty: every entry; compared ignoring case
};

// Writes each chosen entry to into_directory under its name. Nothing is written when the
// distribution is damaged, when a chosen name is not in it or when an entry's name is not a valid
// DOS 8.3 name; of two entries with the same name only the first is extracted, as install reads it.
// Each file appears complete or not at all. The names written are reported on log.
tools::Status ExtractDistribution(const ExtractOptions& options, Progress& progress, std::FILE* log);

}  // namespace mkdist
