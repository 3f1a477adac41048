#pragma once

// The files an installation could not install, collected as the pass goes, so that a run never
// ends looking complete when it is not: when the pass ends each is reported on the host's
// standard error, and a run that reaches its normal end ends with its own exit status.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace install {

enum class NotInstalledReason : std::uint8_t {
  kDamaged,            // the member's data do not decode
  kDataEndEarly,       // the archive ends before the member's data do
  kUnsafeName,         // the name would leave the destination directory, or is the temporary name
  kBrokenVolumeChain,  // a volume names itself or an earlier one as next, or the next is no continuation
  kArchiveStopped,     // members the archive still held when it stopped
  kPassedOver,         // a FILE entry that a disk change for an archive's next volume moved past
};

struct NotInstalledFile {
  NotInstalledReason reason;
  std::string name;  // CP437, as the report shows it: a path, a member's name, or "N more members of ..."
};

using NotInstalledFiles = std::vector<NotInstalledFile>;

// The name under which the members an archive held when it stopped are reported: "2 more members
// of A:\DATA.SHR".
std::string MembersNotReached(unsigned count, std::string_view archive_path);

// "not installed (damaged): C:\APP\README.TXT": the line of the report for one file.
std::string NotInstalledLine(const NotInstalledFile& file);

}  // namespace install
