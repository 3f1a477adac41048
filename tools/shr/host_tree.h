#pragma once

// A host folder seen as a DOS drive over it would show it (docs/drives.md): a symbolic link counts
// as what it leads to when that lies inside the folder, and the entries of each folder get the
// drive's DOS names, generated "~N" names included (platform/dos/short_names.h).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace shr {

class HostTree {
 public:
  // root must exist; it is taken as its canonical path.
  explicit HostTree(const std::filesystem::path& root);

  enum class Kind : std::uint8_t {
    kFile,
    kFolder,
    kMissing,
    kLinkOut,     // a symbolic link whose target lies outside the root
    kLinkBroken,  // a symbolic link that leads to nothing (or round in a circle)
    kSpecial,     // a FIFO, socket or device, or what a link inside leads to is one
    kUnreadable,
  };
  struct Entry {
    Kind kind = Kind::kMissing;
    bool link = false;
    // The canonical path of what the entry is (a link's target), for files and folders.
    std::filesystem::path real;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // For kSpecial: "a FIFO", "a socket" or "a device".
    const char* special = "";
  };
  // What host_name, in the real (canonical) folder real_folder, is.
  Entry Look(const std::filesystem::path& real_folder, const std::string& host_name) const;

  struct Name {
    std::string dos_name;  // CP437, upper-case 8.3
    // Whether the drive generated it: the host name is no DOS name, or is one that another entry
    // of the folder holds (taken).
    bool generated = false;
    bool taken = false;
  };
  // The host names of the entries of real_folder, sorted; failure says why it cannot be read.
  static std::vector<std::string> List(const std::filesystem::path& real_folder, std::error_code& failure);

  // The DOS name of host_name in real_folder; none when the drive does not show it.
  std::optional<Name> NameOf(const std::filesystem::path& real_folder, const std::string& host_name);

  const std::filesystem::path& root() const { return root_; }

 private:
  bool Inside(const std::filesystem::path& real) const;

  std::filesystem::path root_;
  // The DOS names of every folder looked at, by host name.
  std::map<std::filesystem::path, std::map<std::string, std::string>> names_;
};

}  // namespace shr
