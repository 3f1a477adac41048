/*
 * Builds a continuation's name by cutting the first volume's name at its dot and adding a
 * two-digit extension: "disk.shr" and 2 give "DISK.S02".
 */
#include "tools/common/volume_names.h"

#include <cstdio>

#include "platform/dos/host_files.h"

namespace tools {

std::optional<std::string> ContinuationVolumeName(std::string_view first_volume, unsigned number) {
  namespace host = platform::dos::host;
  if (number < 2 || number > kMaxVolumes || !host::IsValidShortName(first_volume)) return std::nullopt;
  const std::string base(first_volume.substr(0, first_volume.find('.')));
  char extension[8];
  std::snprintf(extension, sizeof extension, ".S%02u", number);
  return host::ToUpperDos(base) + extension;
}

}  // namespace tools
