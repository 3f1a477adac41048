#pragma once

// Everything that describes one emulated machine: what a profile file, the --set, --drive and
// --label options and the embedded default machine fill in. docs/machine.md documents every key.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk/disk_service.h"
#include "platform/dos/dos.h"
#include "platform/hardware/hardware.h"
#include "platform/rom/rom.h"
#include "platform/shell/command_interpreter.h"
#include "platform/time/clock.h"
#include "platform/video/video.h"

namespace platform {

struct MachineConfig {
  std::vector<dos::DriveConfig> drives;
  char current_drive = 'C';
  video::Adapter adapter = video::Adapter::kVga;
  hardware::Processor processor = hardware::Processor::k486;
  bool coprocessor = true;
  hardware::CpuMode cpu_mode = hardware::CpuMode::kReal;
  hardware::MemoryConfig memory;
  dos::Version dos_version;
  dos::CountryInfo country;
  std::vector<std::pair<std::string, std::string>> environment = {
      {"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\DOS"}, {"PROMPT", "$P$G"}};
  time::LocalDateTime start_time;
  std::map<std::string, shell::HostProgram> programs;  // DOS command name -> host program
  std::vector<dos::Fault> faults;
  // The CMOS image file (empty: none, nothing is written back) and the contents it held at start
  // (empty: a dead battery's).
  std::string cmos_image;
  std::vector<std::uint8_t> cmos_contents;
  rom::RomConfig rom;
  disk::DiskConfig disks;
};

}  // namespace platform
