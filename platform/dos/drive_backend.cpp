#include "platform/dos/drive_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/dos/code_page.h"
#include "platform/dos/host_errors.h"

namespace platform::dos {

namespace {

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// fsync of a file or folder opened for the purpose.
bool SyncPath(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

std::optional<std::string> RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

// Whether a relative folder leads to root along the canonical path itself: names of folders below
// the current one, no "..", no symlink on the way. This program never changes the host's current
// folder, so such a folder leads where the canonical path leads.
bool IsPlainBelowCurrentFolder(const std::string& folder, const std::string& root) {
  if (folder.starts_with('/')) return false;
  std::optional<std::string> path = RealPath(".");
  if (!path) return false;
  for (std::size_t at = 0; at <= folder.size();) {
    const std::size_t end = std::min(folder.find('/', at), folder.size());
    const std::string_view name = std::string_view(folder).substr(at, end - at);
    if (name == "..") return false;
    if (!name.empty() && name != ".") *path = Join(*path, name);
    at = end + 1;
  }
  return *path == root;
}

}  // namespace

std::string HostLocation::NewHostPath() const {
  return Join(directory, Cp437ToUtf8(name));
}

DriveBackend::DriveBackend(std::string root, const struct stat& info, ChangeNotices notices)
    : root_(std::move(root)), root_info_(info), folders_(std::make_unique<FolderCache>(notices)) {}

std::optional<DriveBackend> DriveBackend::Open(const std::string& folder, ChangeNotices notices) {
  if (folder.empty()) return std::nullopt;
  std::optional<std::string> root = RealPath(folder);
  struct stat info {};
  if (!root || stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  DriveBackend backend(std::move(*root), info, notices);
  if (IsPlainBelowCurrentFolder(folder, backend.root_)) backend.plain_relative_ = folder;
  return backend;
}

bool DriveBackend::Revalidate(const std::string& folder) {
  folders_->TakeNotices();
  revalidated_ = true;
  // A folder given in another form (through symlinks, or "..") must still lead to this disk, and
  // the disk's canonical path too: the two together say what resolving it again would.
  if (folder != root_ && folder != plain_relative_) {
    struct stat given {};
    if (stat(folder.c_str(), &given) != 0 || given.st_dev != root_info_.st_dev ||
        given.st_ino != root_info_.st_ino)
      return false;
  }
  // The canonical path needs no resolving again: if a part of it were changed into a symlink, the
  // folder found through it is either another one (caught below) or this one moved, where the old
  // root still leads and only symlinks inside the drive become invisible.
  if (folders_->RootKept()) return true;
  struct stat info {};
  if (stat(root_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_dev != root_info_.st_dev || info.st_ino != root_info_.st_ino) return false;
  root_info_ = info;
  folders_->KeepRoot(root_, info);
  return true;
}

void DriveBackend::TakeNotices() {
  if (!revalidated_) folders_->TakeNotices();
}

bool DriveBackend::Contains(const std::string& host_path) const {
  if (root_ == "/") return true;
  return host_path == root_ || (host_path.starts_with(root_) && host_path[root_.size()] == '/');
}

std::optional<HostEntry> DriveBackend::Admit(const std::string& host_path, std::string dos_name) const {
  struct stat info {};
  if (lstat(host_path.c_str(), &info) != 0) return std::nullopt;
  return AdmitLooked(host_path, std::move(dos_name), info);
}

std::optional<HostEntry> DriveBackend::AdmitLooked(const std::string& host_path, std::string dos_name,
                                                   const struct stat& link_info) const {
  HostEntry entry{std::move(dos_name), host_path, host_path, link_info};
  if (S_ISLNK(entry.info.st_mode)) {
    std::optional<std::string> target = RealPath(host_path);
    if (!target || !Contains(*target) || stat(target->c_str(), &entry.info) != 0) return std::nullopt;
    entry.host_path = std::move(*target);
  }
  if (!S_ISREG(entry.info.st_mode) && !S_ISDIR(entry.info.st_mode)) return std::nullopt;
  return entry;
}

std::optional<HostEntry> DriveBackend::AdmitListed(const std::string& directory, FolderListing& listing,
                                                   const std::string& host_name, std::string dos_name) const {
  using Kind = FolderListing::Kind;
  const Kind kind = listing.KindOf(host_name);
  if (kind == Kind::kInvisible) return std::nullopt;
  const std::string host_path = Join(directory, host_name);
  struct stat info {};
  // Not classified when it cannot be looked at: the next use tries again.
  if (lstat(host_path.c_str(), &info) != 0) return std::nullopt;
  if (kind == Kind::kUnknown) {
    listing.Classify(host_name, S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ? Kind::kVisible
                                : S_ISLNK(info.st_mode)                        ? Kind::kLink
                                                                               : Kind::kInvisible);
  }
  return AdmitLooked(host_path, std::move(dos_name), info);
}

bool DriveBackend::IsVisible(const std::string& directory, FolderListing& listing,
                             const std::string& host_name) const {
  using Kind = FolderListing::Kind;
  const Kind kind = listing.KindOf(host_name);
  // A link is looked at every time: whether its target stays inside can change without a change
  // to this folder.
  if (kind == Kind::kUnknown || kind == Kind::kLink)
    return AdmitListed(directory, listing, host_name, {}).has_value();
  return kind == Kind::kVisible;
}

const FolderListing::GeneratedNames& DriveBackend::GeneratedNamesOf(const std::string& directory,
                                                                    FolderListing& listing) {
  using Kind = FolderListing::Kind;
  for (const std::string& host_name : listing.unclassified()) IsVisible(directory, listing, host_name);
  std::vector<std::string> visible_links;
  for (const std::string& link : listing.links()) {
    if (IsVisible(directory, listing, link)) visible_links.push_back(link);
  }
  if (listing.generated && listing.generated->generation == listing.generation() &&
      listing.generated->visible_links == visible_links) {
    return *listing.generated;
  }
  std::vector<std::string> host_names;
  host_names.reserve(listing.size());
  listing.ForEachEntry([&](std::string_view host_name, Kind kind) {
    if (kind == Kind::kVisible ||
        (kind == Kind::kLink && std::binary_search(visible_links.begin(), visible_links.end(), host_name))) {
      host_names.emplace_back(host_name);
    }
  });
  FolderListing::GeneratedNames generated;
  generated.generation = listing.generation();
  generated.visible_links = std::move(visible_links);
  generated.names = AssignDosNames(std::move(host_names));
  for (std::size_t i = 0; i < generated.names.size(); ++i) {
    generated.by_dos_name.emplace(generated.names[i].dos_name, i);
  }
  listing.generated = std::move(generated);
  return *listing.generated;
}

const std::vector<DosName>& DriveBackend::Names(const std::string& directory) {
  static const std::vector<DosName> kUnreadable;
  TakeNotices();
  struct stat info {};
  FolderListing* listing = stat(directory.c_str(), &info) == 0 ? folders_->Current(directory, info) : nullptr;
  if (listing == nullptr) return kUnreadable;
  return GeneratedNamesOf(directory, *listing).names;
}

std::optional<HostEntry> DriveBackend::Entry(const std::string& directory, const DosName& name) const {
  return Admit(Join(directory, name.host_name), name.dos_name);
}

std::optional<HostEntry> DriveBackend::Find(const std::string& directory, std::string_view dos_name) {
  TakeNotices();
  struct stat info {};
  FolderListing* listing = stat(directory.c_str(), &info) == 0 ? folders_->Current(directory, info) : nullptr;
  return FindIn(directory, listing, dos_name);
}

std::optional<HostEntry> DriveBackend::FindIn(const std::string& directory, FolderListing* listing,
                                              std::string_view dos_name) {
  if (listing == nullptr) {
    // A folder that cannot be listed may still let a name be reached as it is.
    const std::string exact = Cp437ToUtf8(dos_name);
    if (DirectDosName(exact) != dos_name) return std::nullopt;
    return Admit(Join(directory, exact), std::string(dos_name));
  }
  // Without a '~' the name can only be a host name's own, in some spelling: the first visible one
  // in sorted order owns it (the spelling in upper case, when there is one). Looking for that
  // spares generating every short name of the folder.
  if (dos_name.find('~') == std::string_view::npos) {
    for (const std::string& host_name : listing->Owners(dos_name)) {
      if (std::optional<HostEntry> entry =
              AdmitListed(directory, *listing, host_name, std::string(dos_name))) {
        return entry;
      }
    }
    return std::nullopt;
  }
  const FolderListing::GeneratedNames& generated = GeneratedNamesOf(directory, *listing);
  const auto found = generated.by_dos_name.find(std::string(dos_name));
  if (found == generated.by_dos_name.end()) return std::nullopt;
  return Entry(directory, generated.names[found->second]);
}

std::optional<HostEntry> DriveBackend::StepDown(const HostEntry& folder, FolderListing* listing,
                                                std::string_view dos_name, bool& known_way) {
  using Kind = FolderListing::Kind;
  const std::string& directory = folder.host_path;
  known_way = known_way && listing != nullptr && listing->watched;
  if (known_way) {
    // The owner of the name, as FindIn would take it, when it needs no look.
    for (const std::string& host_name : listing->Owners(dos_name)) {
      const Kind kind = listing->KindOf(host_name);
      if (kind == Kind::kInvisible) continue;
      if (kind == Kind::kVisible) {
        const std::string host_path = Join(directory, host_name);
        if (const struct stat* info = folders_->KnownFolder(host_path)) {
          return HostEntry{std::string(dos_name), host_path, host_path, *info};
        }
      }
      break;
    }
  }
  known_way = known_way && folders_->ReportSubfolderChanges(directory, folder.info);
  std::optional<HostEntry> entry = FindIn(directory, listing, dos_name);
  // A symlink's target can change without a notice in this folder.
  known_way = known_way && entry && entry->directory() && entry->host_path == entry->entry_path;
  if (known_way) folders_->RememberFolder(entry->host_path, entry->info);
  return entry;
}

std::optional<HostEntry> DriveBackend::WalkDown(std::span<const std::string> names) {
  // Each folder on the way is known by the look that found it: no second stat for its listing.
  HostEntry folder{"", root_, root_, root_info_};
  bool known_way = true;  // the root was just looked at
  for (const std::string& name : names) {
    std::optional<HostEntry> entry =
        StepDown(folder, folders_->Current(folder.host_path, folder.info), name, known_way);
    if (!entry || !entry->directory()) return std::nullopt;
    folder = std::move(*entry);
  }
  return folder;
}

Result<HostLocation> DriveBackend::Locate(const std::vector<std::string>& names) {
  using R = Result<HostLocation>;
  TakeNotices();
  HostLocation location;
  location.directory = root_;
  if (names.empty()) {
    location.entry = HostEntry{"", root_, root_, root_info_};
    return R{std::move(location)};
  }
  const std::optional<HostEntry> folder = WalkDown(std::span(names).first(names.size() - 1));
  if (!folder) return R::Fail(Error::kPathNotFound);
  location.directory = folder->host_path;
  location.name = names.back();
  location.entry =
      FindIn(location.directory, folders_->Current(location.directory, folder->info), location.name);
  return R{std::move(location)};
}

Result<std::string> DriveBackend::Directory(std::span<const std::string> names) {
  using R = Result<std::string>;
  TakeNotices();
  std::optional<HostEntry> folder = WalkDown(names);
  if (!folder) return R::Fail(Error::kPathNotFound);
  return R{std::move(folder->host_path)};
}

Error DriveBackend::Replace(const HostEntry& from, const HostLocation& target) {
  const std::string to = target.entry ? target.entry->entry_path : target.NewHostPath();
  // Without its bytes on the disk first, a crash right after the rename could leave an empty file.
  if (!SyncPath(from.entry_path, 0)) return ErrorFromHost(errno, Access::kWrite, Transfer::kData);
  if (rename(from.entry_path.c_str(), to.c_str()) != 0) return ErrorFromHost(errno, Access::kWrite);
  // The new name is lasting only once the folder is on the disk; the file is in place already.
  SyncPath(target.directory, O_DIRECTORY);
  return Error::kNone;
}

}  // namespace platform::dos
