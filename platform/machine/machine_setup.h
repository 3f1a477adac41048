#pragma once

// The machine a command line asks for: the profile (the --profile file or the embedded default),
// the --set options over it, then --drive, --label and --read-only.
//   - The first --drive X=DIR of a letter replaces the disks the profile gave X: (its read-only
//     setting stays); each further one adds a disk. --label X=TEXT names the disk added last.
//   - --read-only X applies to the drive as it is after all the --drive options.
//   - Without --program and without an A: drive, A: is the running program's own folder,
//     read-only, so that the program finds its own file there.

#include <string>
#include <vector>

#include "platform/machine/host_options.h"
#include "platform/machine/machine_config.h"

namespace platform::machine {

struct MachineSetup {
  MachineConfig config;
  std::vector<std::string> folders_to_create;  // the disks of drives with create = true
};

struct MachineSetupResult {
  MachineSetup setup;
  std::string error;  // empty on success
};

MachineSetupResult BuildMachineSetup(const HostOptions& options, const std::string& program_folder);

}  // namespace platform::machine
