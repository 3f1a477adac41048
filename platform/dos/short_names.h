#pragma once

// The names DOS sees for the entries of one host directory. A host name that is a valid 8.3 name
// in CP437 is seen as itself, upper-cased. Any other (too long, spaces, characters without a CP437
// form, or a second name differing only in case) is seen under a generated name: its first
// letters, "~N" and the first three letters of its last extension ("Long File Name.html" ->
// "LONGFI~1.HTM"), N the lowest number not yet taken, counted in the sorted order of the host
// names so that the names stay the same from run to run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

struct DosName {
  std::string host_name;  // UTF-8, as the host has it
  std::string dos_name;   // CP437, upper-case 8.3
};

// The DOS name of a host name that needs no generated name; none otherwise.
std::optional<std::string> DirectDosName(std::string_view host_name);

// Names for a whole directory ("." and ".." excluded), sorted by host name.
std::vector<DosName> AssignDosNames(std::vector<std::string> host_names);

}  // namespace platform::dos
