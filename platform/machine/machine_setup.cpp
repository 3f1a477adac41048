/*
 * Turns the host options into a complete machine configuration. The profile text, built in or from
 * a file, is parsed together with the --set pairs; drive options then change its drives, and the
 * CMOS and ROM images are loaded last. The first error ends the work and is returned as text.
 * Folders to be made are only listed in the result, not created here.
 */
#include "platform/machine/machine_setup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/cmos/image_file.h"
#include "platform/dos/code_page.h"
#include "platform/machine/default_machine.h"
#include "platform/machine/profile.h"

namespace platform::machine {

namespace {

// The pointer leads into config.drives, so adding or sorting drives invalidates it. Null when no
// drive has the letter.
dos::DriveConfig* FindDrive(MachineConfig& config, char letter) {
  const auto drive = std::find_if(config.drives.begin(), config.drives.end(),
                                  [letter](const dos::DriveConfig& d) { return d.letter == letter; });
  return drive == config.drives.end() ? nullptr : &*drive;
}

std::string ApplyDriveOptions(const HostOptions& options, MachineProfile& profile) {
  MachineConfig& config = profile.config;
  std::set<char> replaced;
  for (const DriveOption& option : options.drive_options) {
    const std::string drive_name = std::string(1, option.letter) + ":";
    dos::DriveConfig* drive = FindDrive(config, option.letter);
    if (option.kind == DriveOption::Kind::kLabel) {
      // A drive from the profile is enough for a label; it need not come from --drive.
      if (drive == nullptr)
        return "--label " + drive_name + " comes before any --drive " + option.letter + "=DIR";
      const std::optional<std::string> label = dos::Utf8ToCp437(option.text);
      if (!label) return "--label " + drive_name + " has a character that code page 437 lacks";
      // Measured after conversion, when each character is one byte: eleven accented letters fit
      // although they take 22 bytes in UTF-8.
      if (label->size() > kMaxLabelLength) return "--label " + drive_name + " has more than 11 characters";
      drive->disks.back().label = *label;
      continue;
    }
    if (drive == nullptr) {
      config.drives.push_back({option.letter, {}, false});
      // Taken afresh because push_back may have moved the drives.
      drive = &config.drives.back();
    }
    // insert reports true only for the first --drive of a letter, which discards the profile's
    // disks. Later ones add to it: "--drive C=a --drive C=b" leaves the disks a and b.
    if (replaced.insert(option.letter).second) {
      drive->disks.clear();
      // A folder named on the command line is not put on the list of folders to create.
      std::erase(profile.created_drives, option.letter);
    }
    drive->disks.push_back({option.text, ""});
  }
  // Runs after all drive options, so --read-only may stand before the --drive it refers to.
  for (const char letter : options.read_only) {
    dos::DriveConfig* drive = FindDrive(config, letter);
    if (drive == nullptr) return std::string("--read-only ") + letter + ": has no drive " + letter + ":";
    drive->read_only = true;
  }
  return {};
}

}  // namespace

MachineSetupResult BuildMachineSetup(const HostOptions& options, const std::string& program_folder) {
  MachineSetupResult result;
  std::string text(DefaultProfileText());
  std::string source(kDefaultProfileSource);
  std::string profile_file;
  if (options.profile) {
    std::ifstream in(*options.profile, std::ios::binary);
    if (!in) {
      result.error = "cannot read the profile " + *options.profile + ": " + std::strerror(errno);
      return result;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // With the built-in profile profile_file stays empty, while source still names it.
    source = profile_file = *options.profile;
  }
  ProfileResult parsed = ParseProfile(text, source, profile_file, options.sets);
  if (!parsed.error.empty()) {
    result.error = parsed.error;
    return result;
  }
  MachineProfile& profile = parsed.profile;
  if (std::string error = ApplyDriveOptions(options, profile); !error.empty()) {
    result.error = error;
    return result;
  }
  MachineConfig& config = profile.config;
  // The program's folder becomes a read-only A: unless --program is given or A: is already taken.
  if (!options.program && FindDrive(config, 'A') == nullptr && !program_folder.empty()) {
    config.drives.push_back({'A', {{program_folder, ""}}, true});
  }
  std::sort(config.drives.begin(), config.drives.end(),
            [](const dos::DriveConfig& a, const dos::DriveConfig& b) { return a.letter < b.letter; });
  // Checked only now, because a drive option or the added A: may supply the current drive.
  if (FindDrive(config, config.current_drive) == nullptr) {
    result.error = std::string("the current drive ") + config.current_drive + ": has no folder";
    return result;
  }
  if (!config.cmos_image.empty()) {
    cmos::ImageLoad cmos = cmos::LoadImageFile(config.cmos_image);
    if (!cmos.error.empty()) {
      result.error = cmos.error;
      return result;
    }
    config.cmos_contents = std::move(cmos.contents);
  }
  if (!config.rom.image_path.empty()) {
    if (std::string error = rom::ReadRomImage(config.rom.image_path, config.rom.image); !error.empty()) {
      result.error = error;
      return result;
    }
  }
  // Relies on every listed letter having a drive. ApplyDriveOptions keeps this true: it removes
  // letters from the list but never removes a drive.
  for (const char letter : profile.created_drives) {
    for (const dos::DiskConfig& disk : FindDrive(config, letter)->disks) {
      result.setup.folders_to_create.push_back(disk.host_directory);
    }
  }
  // The move must come after the loop above, which still reads the drives through config.
  result.setup.config = std::move(config);
  return result;
}

}  // namespace platform::machine
