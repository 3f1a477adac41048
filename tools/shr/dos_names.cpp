#include "tools/shr/dos_names.h"

#include <cstdio>

#include "formats/shrink_archive.h"
#include "platform/dos/code_page.h"
#include "platform/dos/host_files.h"

namespace shr {

namespace host = platform::dos::host;

std::optional<std::filesystem::path> ExtractionPathFor(std::string_view member_name) {
  if (!formats::IsSafeMemberName(member_name)) return std::nullopt;
  std::filesystem::path path;
  std::size_t start = 0;
  while (start <= member_name.size()) {
    const std::size_t end = std::min(member_name.find_first_of("\\/", start), member_name.size());
    path /= platform::dos::Cp437ToUtf8(member_name.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

std::optional<std::string> ContinuationVolumeName(std::string_view first_volume, unsigned number) {
  if (number < 2 || number > kMaxVolumes || !host::IsValidShortName(first_volume)) return std::nullopt;
  const std::string base(first_volume.substr(0, first_volume.find('.')));
  char extension[8];
  std::snprintf(extension, sizeof extension, ".S%02u", number);
  return host::ToUpperDos(base) + extension;
}

}  // namespace shr
