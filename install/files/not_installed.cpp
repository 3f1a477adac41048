/*
 * Builds the report text for files that were not installed: a fixed phrase for the reason and a
 * name, which for a stopped archive can be a count such as "1 more member of A:\DATA.SHR".
 */
#include "install/files/not_installed.h"

namespace install {
namespace {

std::string_view ReasonText(NotInstalledReason reason) {
  switch (reason) {
    case NotInstalledReason::kDamaged:
      return "damaged";
    case NotInstalledReason::kDataEndEarly:
      return "data end early";
    case NotInstalledReason::kUnsafeName:
      return "unsafe name";
    case NotInstalledReason::kBrokenVolumeChain:
      return "broken volume chain";
    case NotInstalledReason::kArchiveStopped:
      return "archive stopped";
    case NotInstalledReason::kPassedOver:
      return "passed over at a disk change";
  }
  // Reached only by a value outside the enumeration; a new reason needs its own case, or its
  // brackets stay empty.
  return "";
}

}  // namespace

std::string MembersNotReached(unsigned count, std::string_view archive_path) {
  return std::to_string(count) + (count == 1 ? " more member of " : " more members of ") +
         std::string(archive_path);
}

std::string NotInstalledLine(const NotInstalledFile& file) {
  return "not installed (" + std::string(ReasonText(file.reason)) + "): " + file.name;
}

}  // namespace install
