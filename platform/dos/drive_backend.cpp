#include "platform/dos/drive_backend.h"

#include <dirent.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/dos/code_page.h"

namespace platform::dos {

namespace {

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

std::optional<std::string> RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

}  // namespace

std::string HostLocation::NewHostPath() const {
  return Join(directory, Cp437ToUtf8(name));
}

std::optional<DriveBackend> DriveBackend::Open(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  std::optional<std::string> root = RealPath(folder);
  struct stat info {};
  if (!root || stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return DriveBackend(std::move(*root));
}

bool DriveBackend::Contains(const std::string& host_path) const {
  if (root_ == "/") return true;
  return host_path == root_ || (host_path.starts_with(root_) && host_path[root_.size()] == '/');
}

std::optional<HostEntry> DriveBackend::Admit(const std::string& host_path, std::string dos_name) const {
  HostEntry entry;
  entry.dos_name = std::move(dos_name);
  entry.host_path = host_path;
  entry.entry_path = host_path;
  if (lstat(host_path.c_str(), &entry.info) != 0) return std::nullopt;
  if (S_ISLNK(entry.info.st_mode)) {
    std::optional<std::string> target = RealPath(host_path);
    if (!target || !Contains(*target) || stat(target->c_str(), &entry.info) != 0) return std::nullopt;
    entry.host_path = std::move(*target);
  }
  if (!S_ISREG(entry.info.st_mode) && !S_ISDIR(entry.info.st_mode)) return std::nullopt;
  return entry;
}

std::vector<std::string> DriveBackend::VisibleHostNames(const std::string& directory) const {
  std::vector<std::string> host_names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
  if (!dir) return {};
  while (const dirent* item = readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    // The file type from the listing spares a stat for plain files and folders.
    const bool plain = item->d_type == DT_REG || item->d_type == DT_DIR;
    const bool check = item->d_type == DT_LNK || item->d_type == DT_UNKNOWN;
    if (plain || (check && Admit(Join(directory, name), {}))) host_names.emplace_back(name);
  }
  return host_names;
}

std::vector<DosName> DriveBackend::Names(const std::string& directory) const {
  return AssignDosNames(VisibleHostNames(directory));
}

std::optional<HostEntry> DriveBackend::Entry(const std::string& directory, const DosName& name) const {
  return Admit(Join(directory, name.host_name), name.dos_name);
}

std::optional<HostEntry> DriveBackend::Find(const std::string& directory, std::string_view dos_name) const {
  // A host name that is the DOS name itself always owns it (valid names win, and the upper-case
  // spelling sorts before its other spellings), so the listing is needed only when it is absent.
  const std::string exact = Cp437ToUtf8(dos_name);
  if (DirectDosName(exact) == dos_name) {
    if (std::optional<HostEntry> entry = Admit(Join(directory, exact), std::string(dos_name))) return entry;
  }
  // Without a '~' the name can only be a host name's own, in another spelling: the first in
  // sorted order owns it. Looking for that spares generating every short name of the folder.
  if (dos_name.find('~') == std::string_view::npos) {
    std::optional<std::string> owner;
    for (std::string& host_name : VisibleHostNames(directory)) {
      if ((!owner || host_name < *owner) && DirectDosName(host_name) == dos_name)
        owner = std::move(host_name);
    }
    if (!owner) return std::nullopt;
    return Admit(Join(directory, *owner), std::string(dos_name));
  }
  for (const DosName& name : Names(directory)) {
    if (name.dos_name == dos_name) return Entry(directory, name);
  }
  return std::nullopt;
}

Result<HostLocation> DriveBackend::Locate(const std::vector<std::string>& names) const {
  using R = Result<HostLocation>;
  HostLocation location;
  location.directory = root_;
  if (names.empty()) {
    location.entry = Admit(root_, "");
    return R{std::move(location)};
  }
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    std::optional<HostEntry> entry = Find(location.directory, names[i]);
    if (!entry || !entry->directory()) return R::Fail(Error::kPathNotFound);
    location.directory = std::move(entry->host_path);
  }
  location.name = names.back();
  location.entry = Find(location.directory, location.name);
  return R{std::move(location)};
}

Result<std::string> DriveBackend::Directory(const std::vector<std::string>& names) const {
  using R = Result<std::string>;
  Result<HostLocation> location = Locate(names);
  if (!location) return R::Fail(location.error);
  if (!location.value.entry || !location.value.entry->directory()) return R::Fail(Error::kPathNotFound);
  return R{std::move(location.value.entry->host_path)};
}

}  // namespace platform::dos
