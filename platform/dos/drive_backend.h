#pragma once

// The host side of one inserted disk: its folder is the root of a DOS drive. DOS names are found
// ignoring case among the real host names (generated short names for the others), and nothing
// outside the folder is reachable: a symlink that points out of it, a dangling one, and anything
// that is neither a file nor a folder (FIFOs, sockets, devices) is invisible to DOS. The listings
// of the folders looked at are kept (folder_cache.h), so that a lookup costs a few host calls
// rather than a reading of the folder.

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/folder_cache.h"
#include "platform/dos/short_names.h"
#include "platform/dos/types.h"

namespace platform::dos {

// A host file or folder that DOS sees.
struct HostEntry {
  std::string dos_name;    // "" for the root
  std::string host_path;   // the file itself: symlinks inside the drive resolved
  std::string entry_path;  // the directory entry (the link itself, for a symlink): delete, rename
  struct stat info {};
  bool directory() const { return S_ISDIR(info.st_mode); }
};

// Where a DOS path lands: the host folder of its parent and the entry, if it exists.
struct HostLocation {
  std::string directory;  // host path of the parent folder
  std::string name;       // the DOS name of the last part ("" for the root)
  std::optional<HostEntry> entry;
  // The host path a new file or folder of that name gets: the name as it is, in upper case.
  std::string NewHostPath() const;
};

class DriveBackend {
 public:
  // None when the folder does not exist (the drive is not ready). kIgnore keeps the folder
  // listings current by their stamps alone.
  static std::optional<DriveBackend> Open(const std::string& folder,
                                          ChangeNotices notices = ChangeNotices::kUse);
  // Starts a call on the disk (one or more operations): takes the change notices for it, and looks
  // at the disk's folder again unless change notices on the way to it tell it is where it was (a
  // folder given through symlinks or ".." takes one look at where it leads): false when it
  // no longer leads to this disk (the folder is gone, or the path now leads to another one), and
  // then the back end must not be used any more.
  bool Revalidate(const std::string& folder);

  const std::string& root() const { return root_; }
  // Before the back ends of a machine go: see FolderCache::RemoveWatches.
  void RemoveWatches() { folders_->RemoveWatches(); }
  bool Contains(const std::string& host_path) const;

  // The visible entries of a host folder of this drive with their DOS names, by host name. Valid
  // until the next call on this back end.
  const std::vector<DosName>& Names(const std::string& directory);
  // The entry with that DOS name (upper-case 8.3) in a host folder of this drive.
  std::optional<HostEntry> Find(const std::string& directory, std::string_view dos_name);
  std::optional<HostEntry> Entry(const std::string& directory, const DosName& name) const;
  // Walks the names from the root: every name but the last must be a folder (kPathNotFound).
  Result<HostLocation> Locate(const std::vector<std::string>& names);
  // The host folder of a DOS folder path; kPathNotFound when any part is missing or a file.
  Result<std::string> Directory(std::span<const std::string> names);
  // Puts the file from at the place target (an existing entry, or a new name) of the same
  // folder in one step: from's bytes are flushed to the disk, the name changes over, and the
  // folder is flushed.
  Error Replace(const HostEntry& from, const HostLocation& target);

 private:
  DriveBackend(std::string root, const struct stat& info, ChangeNotices notices);
  // The entry at a host path when DOS may see it: symlinks followed only while they stay inside.
  std::optional<HostEntry> Admit(const std::string& host_path, std::string dos_name) const;
  // The same, given what lstat said of the path.
  std::optional<HostEntry> AdmitLooked(const std::string& host_path, std::string dos_name,
                                       const struct stat& link_info) const;
  // The same for an entry of a listed folder; an entry of unknown kind is classified on the way.
  std::optional<HostEntry> AdmitListed(const std::string& directory, FolderListing& listing,
                                       const std::string& host_name, std::string dos_name) const;
  // The entry with that DOS name in a folder whose listing is current (nullptr: unreadable).
  std::optional<HostEntry> FindIn(const std::string& directory, FolderListing* listing,
                                  std::string_view dos_name);
  // A folder on the way down to a path's last name: one met before on a way that cannot have
  // changed since (FolderCache::KnownFolder) is taken without a look. known_way: whether the way
  // so far is such a way; updated for the next step.
  std::optional<HostEntry> StepDown(const HostEntry& folder, FolderListing* listing,
                                    std::string_view dos_name, bool& known_way);
  // The folder the names lead to from the root, each one a folder on the way; none when one is
  // missing or not a folder.
  std::optional<HostEntry> WalkDown(std::span<const std::string> names);
  // Whether an entry of a listed folder is visible now.
  bool IsVisible(const std::string& directory, FolderListing& listing, const std::string& host_name) const;
  // The generated names of a listed folder, made again only when its visible entries changed.
  const FolderListing::GeneratedNames& GeneratedNamesOf(const std::string& directory, FolderListing& listing);

  // The notices of the folder cache, taken once for each call on the disk: by Revalidate, which
  // starts each call and serves every operation until the next; without it, by each operation.
  void TakeNotices();

  std::string root_;  // canonical (realpath) host folder
  // The folder as given, when it is relative and leads to root_ along root_'s own way; "" if not.
  std::string plain_relative_;
  struct stat root_info_ {};  // as Revalidate last saw it
  std::unique_ptr<FolderCache> folders_;
  bool revalidated_ = false;  // calls start with Revalidate
};

}  // namespace platform::dos
