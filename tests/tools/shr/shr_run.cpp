/*
 * Test helpers that run a shr command inside the test process with its output caught in strings,
 * and that list what a command left on disk or in an archive.
 */
#include "tests/tools/shr/shr_run.h"

#include <algorithm>
#include <sstream>

#include "tools/common/archive_reader.h"
#include "tools/shr/cli.h"

namespace shr_testing {

namespace fs = std::filesystem;

ShrRun Shr(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const shr::Console console{out, err, false};
  const int status = shr::RunCommandLine(arguments, console);
  return {status, out.str(), err.str()};
}

std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Paths are made relative with forward slashes, so lists from different roots can be compared.
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  // Directory iteration has no fixed order.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> MemberNames(const fs::path& archive) {
  tools::ArchiveReader reader(archive);
  std::string error;
  std::vector<std::string> names;
  // An archive that cannot be opened gives an empty list, not a failure.
  if (reader.Open(error) != tools::ArchiveReader::OpenResult::kOk) return names;
  while (const auto member = reader.NextMember(error)) names.push_back(member->name);
  return names;
}

}  // namespace shr_testing
