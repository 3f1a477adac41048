#pragma once

// The machine profile: a TOML text whose keys docs/machine.md lists, with --set KEY=VALUE options
// applied over it, read into a MachineConfig. Every key is checked: an unknown key, a value of the
// wrong kind or out of range is an error that names where it came from.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/machine_config.h"

namespace platform::machine {

// DOS volume labels have at most 11 characters.
inline constexpr std::size_t kMaxLabelLength = 11;

struct MachineProfile {
  MachineConfig config;
  std::vector<char> created_drives;  // drives with create = true: their folders are made when missing
};

struct ProfileResult {
  MachineProfile profile;
  std::string error;  // empty on success: "m.toml:3: video.adapter: must be one of ..."
};

// source names the text in messages; when profile_file is not empty, relative folders in the text
// are taken from that file's folder (relative folders from --set stay relative to the current
// folder). A --set value that starts with '[', '{' or a quote is a TOML value; any other is text,
// which numbers and booleans are read from where a key wants them. Keys are matched ignoring case.
ProfileResult ParseProfile(std::string_view text, std::string_view source, const std::string& profile_file,
                           const std::vector<std::pair<std::string, std::string>>& sets);

}  // namespace platform::machine
