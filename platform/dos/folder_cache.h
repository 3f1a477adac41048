#pragma once

// The listings of the host folders of one disk, kept from call to call so that looking up or
// creating a name does not read the whole folder again.
//
// A listing stays current in one of two ways:
// - Change notices (inotify), on file systems that report every change made on this machine: the
//   notices of the folder's creations, deletions and renames are applied to its listing before
//   each use, the layer's own changes included. A lost notice (queue overflow) drops every listing.
// - Otherwise the folder's stamps: its inode, change and modification times (nanoseconds) must be
//   those seen when it was read. A change within the same clock tick (or second, on coarse file
//   systems) as the last one keeps the stamps, so a listing read within kRacyMargin of the folder's
//   last change is read again at every use until a later reading finds the folder settled. The
//   layer's own changes count as changes like any other.
// A folder is known by its device and inode, as the look that reached it (a stat along the walk
// from the drive's root) saw them, so a path that now leads to another folder gets that folder's
// listing.

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/short_names.h"

namespace platform::dos {

// The entries of one host folder ("." and ".." excluded) and the DOS names derived from them. The
// host names lie one after the other in one block, found through a table of positions, so that a
// folder of thousands of files costs a few tens of bytes per file.
class FolderListing {
 public:
  // What the entry is, as far as DOS's view of it goes. Files and folders are visible; a symlink
  // is visible only while its target stays inside the drive, so it is checked at every use;
  // anything else is invisible. kUnknown: not looked at yet (the listing gave no file type).
  enum class Kind : std::uint8_t { kUnknown, kVisible, kLink, kInvisible };

  // The DOS names generated for the visible entries, made for one state of the listing.
  struct GeneratedNames {
    std::uint64_t generation = 0;
    std::vector<std::string> visible_links;  // sorted
    std::vector<DosName> names;              // sorted by host name
    std::unordered_map<std::string, std::size_t> by_dos_name;
  };

  // Adds an entry, or replaces one of that name (which may now be something else).
  void Insert(std::string_view host_name, Kind kind);
  void Erase(std::string_view host_name);
  // Records what an entry of kind kUnknown turned out to be.
  void Classify(std::string_view host_name, Kind kind);

  std::size_t size() const { return live_; }
  Kind KindOf(std::string_view host_name) const;
  // The host names whose own 8.3 name is dos_name, in sorted order (the first visible one owns it).
  std::vector<std::string> Owners(std::string_view dos_name) const;
  // Calls visit(host_name, kind) for each entry.
  template <typename Visit>
  void ForEachEntry(Visit visit) const {
    for (const Entry& entry : entries_) {
      if (entry.name_at != kErased) visit(NameOf(entry), entry.kind);
    }
  }
  std::set<std::string> links() const;
  std::set<std::string> unclassified() const;
  // Changes whenever an entry is added, removed or replaced.
  std::uint64_t generation() const { return generation_; }

  // Generated names kept by the drive back end while they are valid for this listing.
  std::optional<GeneratedNames> generated;
  // Kept current by change notices (otherwise by the folder's stamps).
  bool watched = false;

 private:
  static constexpr std::uint32_t kErased = UINT32_MAX;
  struct Entry {
    std::uint32_t name_at = 0;   // in names_; kErased for an entry removed since the last packing
    std::uint8_t name_size = 0;  // host names have at most 255 bytes
    Kind kind = Kind::kUnknown;
    std::uint32_t hash = 0;  // of the name as its DOS name would be (NameHash)
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;
  static constexpr std::uint32_t kVacated = UINT32_MAX - 1;

  std::string_view NameOf(const Entry& entry) const {
    return {names_.data() + entry.name_at, entry.name_size};
  }
  // The slot of the entry of that host name, or of where it would go.
  std::size_t SlotOf(std::string_view host_name, std::uint32_t hash) const;
  // Keeps the count of unclassified entries and the list of links.
  enum class Change : bool { kAdded, kRemoved };
  void Count(Kind kind, std::uint32_t index, Change change);
  // Makes room for one more entry: a larger table, or the erased entries packed away.
  void Reserve();
  void Rebuild(std::size_t slot_count);

  std::string names_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry indices by hash, open addressing; kFree, kVacated
  std::vector<std::uint32_t> links_;  // entry indices of kLink entries
  std::size_t live_ = 0;
  std::size_t vacated_ = 0;  // slots of erased entries, still part of probe chains
  std::size_t unclassified_ = 0;
  std::uint64_t generation_ = 0;
};

enum class ChangeNotices : bool { kUse, kIgnore };

class FolderCache {
 public:
  // A listing read less than this after the folder's last change is not trusted by its stamps:
  // more than the coarsest stamps (2 seconds) and a clock tick.
  static constexpr std::chrono::nanoseconds kRacyMargin = std::chrono::seconds(3);

  // Entries held in the listings of all folders together: beyond it, the listings used least
  // recently go (a folder finished with is read again if it is used again).
  static constexpr std::size_t kHeldEntries = std::size_t{1} << 16;

  // kIgnore keeps every listing current by its stamps alone.
  explicit FolderCache(ChangeNotices notices, std::chrono::nanoseconds racy_margin = kRacyMargin,
                       std::size_t held_entries = kHeldEntries);
  ~FolderCache();
  FolderCache(const FolderCache&) = delete;
  FolderCache& operator=(const FolderCache&) = delete;

  // Applies the change notices that came in since the last look. Called once at the start of
  // each operation on the disk, before any listing is used.
  void TakeNotices();
  // The listing of the folder at that host path as it is now, given what stat (following
  // symlinks) just said of it; nullptr when the folder cannot be read. Valid until the next call.
  FolderListing* Current(const std::string& directory, const struct stat& info);

  // Folders met on the way down from the root, by host path, so that a walk need not look at
  // them again. One is taken only while it and each folder above it are kept by change notices,
  // and all are forgotten at any notice about a folder (made, removed, moved, attributes changed)
  // and at any change to the mounts, so the path still leads where it led. The caller remembers
  // only folders (not symlinks) reached through such folders; none without a way to see the mounts.
  const struct stat* KnownFolder(const std::string& host_path);
  void RememberFolder(const std::string& host_path, const struct stat& info);
  // Has the watched folder at that path (as a look just found it) report the attribute changes
  // of the folders in it, before one of them is looked at and remembered: false when it cannot,
  // and then none of them may be remembered.
  bool ReportSubfolderChanges(const std::string& directory, const struct stat& info);

  // The drive's root, just found at its path by a look, is kept there: the path still leads to it
  // while neither it nor a folder above it is moved, nothing takes its name in its parent and the
  // mounts stay as they are. The folders on the way are watched for that, when they are all on
  // file systems that report every change; otherwise nothing is kept.
  void KeepRoot(const std::string& root, const struct stat& info);
  // Whether the root kept by KeepRoot is still where it was, as far as the notices taken tell.
  bool RootKept();

  // Removes every watch, for a cache about to go. The host frees removed watches after a grace
  // period that closing a notice descriptor waits for: removed from every cache first, they are
  // freed once for all, and each close after the first finds nothing left to wait for.
  void RemoveWatches();

 private:
  using FolderId = std::pair<dev_t, ino_t>;
  static constexpr int kAttempts = 3;
  struct Folder {
    FolderListing listing;
    int watch = -1;  // the change-notice watch; -1: kept current by its stamps
    struct timespec modified {};
    struct timespec changed {};
    bool racy = false;                // read too soon after a change for the stamps to tell the next one
    bool reports_subfolders = false;  // the watch also reports attribute changes
    std::uint64_t last_use = 0;       // in uses_
  };

  // Reads the folder afresh; none when it cannot be read or is not (any more) the folder id.
  std::optional<Folder> Read(const std::string& directory, FolderId id);
  static bool IsCurrent(const Folder& folder, const struct stat& info);
  void StartNotices();
  // Forgets every folder and watch (none of which is removed from the host here).
  void ForgetFolders();
  void Drop(std::map<FolderId, Folder>::iterator folder);
  // Drops the listings used least recently, but the one kept, while more entries are held than
  // held_entries_.
  void DropUnused(std::optional<FolderId> kept);
  // Forgets every folder known on the way down, and the root's place, at most once per round of
  // notices when the mounts changed.
  void CheckMounts();
  // What a poll of the mount table gave.
  void NoteMounts(short events);
  // Whether a notice on a watch of the root's way means the root may have left its place.
  bool MovesRoot(int watch, std::uint32_t mask, std::string_view name) const;

  bool use_notices_;
  std::chrono::nanoseconds racy_margin_;
  std::size_t held_entries_;
  std::uint64_t uses_ = 0;  // listings handed out
  int notices_ = -1;        // the inotify descriptor; -1 when none could be had
  std::map<FolderId, Folder> folders_;
  std::unordered_map<int, FolderId> watched_;
  int mounts_ = -1;              // the mount table, polled for changes; -1: none to poll
  bool mounts_checked_ = false;  // since the notices were last taken
  std::unordered_map<std::string, struct stat> known_folders_;
  // The watches on the root and the folders above it; the parent's also reports its entries.
  std::set<int> root_way_;
  int root_parent_ = -1;
  std::string root_name_;
  bool root_kept_ = false;
};

}  // namespace platform::dos
