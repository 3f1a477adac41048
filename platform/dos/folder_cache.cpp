#include "platform/dos/folder_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace platform::dos {

namespace {

// Added to what a watch of the same folder may already report: the root is watched in two roles.
// Attribute changes are not among them: they would report every file written and stamped.
constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_MASK_ADD;
// A folder's permissions decide what is reachable in it: the folder above a folder taken without a
// look reports its attribute changes (and, alike, those of its files, which count for nothing).
constexpr std::uint32_t kSubfolderChanges = IN_ATTRIB | IN_ONLYDIR | IN_MASK_ADD;
// The root's way: the folders' own moves and removals, and the changes to the root's name in its
// parent.
constexpr std::uint32_t kWayChanges = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_MASK_ADD;
constexpr std::uint32_t kParentChanges = kWayChanges | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

FolderListing::Kind KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG:
    case DT_DIR:
      return FolderListing::Kind::kVisible;
    case DT_LNK:
      return FolderListing::Kind::kLink;
    case DT_UNKNOWN:
      return FolderListing::Kind::kUnknown;
    default:
      return FolderListing::Kind::kInvisible;
  }
}

// Local file systems, where every change made on this machine passes the kernel's notices. Network
// and user-space file systems can change from elsewhere unannounced; their folders go by stamps.
bool ReportsEveryChange(const struct statfs& info) {
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case TMPFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case RAMFS_MAGIC:
      return true;
    default:
      return false;
  }
}

bool ReportsEveryChange(int fd) {
  struct statfs info {};
  return fstatfs(fd, &info) == 0 && ReportsEveryChange(info);
}

bool ReportsEveryChange(const std::string& path) {
  struct statfs info {};
  return statfs(path.c_str(), &info) == 0 && ReportsEveryChange(info);
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds SinceEpoch(const struct timespec& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// A hash that a host name and its own DOS name share: ASCII letters in upper case, the bytes
// beyond ASCII (UTF-8 on the host, CP437 in DOS) left out.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) continue;
    hash = (hash ^ (byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte)) * 16777619u;
  }
  return hash;
}

constexpr std::size_t kMinimumSlots = 16;
// A listing keeps the length of a host name in a byte.
static_assert(NAME_MAX <= 255);

}  // namespace

void FolderListing::Insert(std::string_view host_name, Kind kind) {
  ++generation_;
  Reserve();
  const std::uint32_t hash = NameHash(host_name);
  const std::size_t slot = SlotOf(host_name, hash);
  if (const std::uint32_t index = slots_[slot]; index < kVacated) {
    Count(entries_[index].kind, index, Change::kRemoved);
    entries_[index].kind = kind;
    Count(kind, index, Change::kAdded);
    return;
  }
  if (slots_[slot] == kVacated) --vacated_;
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                           static_cast<std::uint8_t>(host_name.size()), kind, hash});
  names_.append(host_name);
  slots_[slot] = index;
  ++live_;
  Count(kind, index, Change::kAdded);
}

void FolderListing::Erase(std::string_view host_name) {
  if (slots_.empty()) return;
  const std::size_t slot = SlotOf(host_name, NameHash(host_name));
  const std::uint32_t index = slots_[slot];
  if (index >= kVacated) return;
  ++generation_;
  Count(entries_[index].kind, index, Change::kRemoved);
  if (index + 1 == entries_.size()) {
    // The newest entry (a temporary file renamed, say) goes at once instead of at the next packing,
    // so that creating files one after another through a temporary name leaves nothing behind.
    names_.resize(entries_[index].name_at);
    entries_.pop_back();
  } else {
    entries_[index].name_at = kErased;
  }
  slots_[slot] = kVacated;
  ++vacated_;
  --live_;
}

void FolderListing::Classify(std::string_view host_name, Kind kind) {
  if (slots_.empty()) return;
  const std::uint32_t index = slots_[SlotOf(host_name, NameHash(host_name))];
  if (index >= kVacated || entries_[index].kind != Kind::kUnknown) return;
  Count(Kind::kUnknown, index, Change::kRemoved);
  entries_[index].kind = kind;
  Count(kind, index, Change::kAdded);
}

FolderListing::Kind FolderListing::KindOf(std::string_view host_name) const {
  if (slots_.empty()) return Kind::kInvisible;
  const std::uint32_t index = slots_[SlotOf(host_name, NameHash(host_name))];
  return index >= kVacated ? Kind::kInvisible : entries_[index].kind;
}

std::vector<std::string> FolderListing::Owners(std::string_view dos_name) const {
  std::vector<std::string> owners;
  if (slots_.empty()) return owners;
  // Every host name whose own DOS name this is lies on the probe chain of its hash.
  const std::uint32_t hash = NameHash(dos_name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot] != kFree; slot = (slot + 1) & mask) {
    const std::uint32_t index = slots_[slot];
    if (index == kVacated || entries_[index].hash != hash) continue;
    const std::string_view host_name = NameOf(entries_[index]);
    if (DirectDosName(host_name) == dos_name) owners.emplace_back(host_name);
  }
  std::sort(owners.begin(), owners.end());
  return owners;
}

std::set<std::string> FolderListing::links() const {
  std::set<std::string> names;
  for (const std::uint32_t index : links_) names.emplace(NameOf(entries_[index]));
  return names;
}

std::set<std::string> FolderListing::unclassified() const {
  std::set<std::string> names;
  if (unclassified_ == 0) return names;
  ForEachEntry([&](std::string_view host_name, Kind kind) {
    if (kind == Kind::kUnknown) names.emplace(host_name);
  });
  return names;
}

std::size_t FolderListing::SlotOf(std::string_view host_name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::optional<std::size_t> vacated;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t index = slots_[slot];
    if (index == kFree) return vacated.value_or(slot);
    if (index == kVacated) {
      if (!vacated) vacated = slot;
    } else if (entries_[index].hash == hash && NameOf(entries_[index]) == host_name) {
      return slot;
    }
  }
}

void FolderListing::Count(Kind kind, std::uint32_t index, Change change) {
  if (kind == Kind::kUnknown) {
    if (change == Change::kAdded) {
      ++unclassified_;
    } else {
      --unclassified_;
    }
  } else if (kind == Kind::kLink) {
    if (change == Change::kAdded) {
      links_.push_back(index);
    } else {
      std::erase(links_, index);
    }
  }
}

void FolderListing::Reserve() {
  // At most half the slots in use, so that probe chains stay short and always end.
  if ((live_ + vacated_ + 1) * 2 <= slots_.size()) return;
  std::size_t slot_count = kMinimumSlots;
  while (slot_count < (live_ + 1) * 2) slot_count *= 2;
  Rebuild(slot_count);
}

void FolderListing::Rebuild(std::size_t slot_count) {
  // The erased entries and their names are packed away.
  std::string names;
  names.reserve(names_.size());
  std::vector<Entry> entries;
  entries.reserve(live_ + 1);
  links_.clear();
  for (Entry entry : entries_) {
    if (entry.name_at == kErased) continue;
    const std::string_view name = NameOf(entry);
    entry.name_at = static_cast<std::uint32_t>(names.size());
    names.append(name);
    if (entry.kind == Kind::kLink) links_.push_back(static_cast<std::uint32_t>(entries.size()));
    entries.push_back(entry);
  }
  names_ = std::move(names);
  entries_ = std::move(entries);
  slots_.assign(slot_count, kFree);
  vacated_ = 0;
  const std::size_t mask = slot_count - 1;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    std::size_t slot = entries_[index].hash & mask;
    while (slots_[slot] != kFree) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(index);
  }
}

FolderCache::FolderCache(ChangeNotices notices, std::chrono::nanoseconds racy_margin,
                         std::size_t held_entries)
    : use_notices_(notices == ChangeNotices::kUse), racy_margin_(racy_margin), held_entries_(held_entries) {
  StartNotices();
  if (notices_ >= 0) mounts_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
}

void FolderCache::RemoveWatches() {
  if (notices_ < 0) return;
  for (const auto& [watch, folder] : watched_) inotify_rm_watch(notices_, watch);
  for (const int watch : root_way_) {
    if (!watched_.contains(watch)) inotify_rm_watch(notices_, watch);
  }
  ForgetFolders();
}

FolderCache::~FolderCache() {
  if (notices_ >= 0) close(notices_);
  if (mounts_ >= 0) close(mounts_);
}

void FolderCache::ForgetFolders() {
  folders_.clear();
  watched_.clear();
  known_folders_.clear();
  root_way_.clear();
  root_parent_ = -1;
  root_kept_ = false;
}

void FolderCache::StartNotices() {
  if (notices_ >= 0) close(notices_);
  ForgetFolders();
  // Without a descriptor (the host's limit reached), every folder goes by its stamps.
  notices_ = use_notices_ ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
}

void FolderCache::Drop(std::map<FolderId, Folder>::iterator folder) {
  if (folder->second.watch >= 0) {
    inotify_rm_watch(notices_, folder->second.watch);
    watched_.erase(folder->second.watch);
    // It may have reported the attributes of folders taken without a look.
    known_folders_.clear();
  }
  folders_.erase(folder);
}

void FolderCache::DropUnused(std::optional<FolderId> kept) {
  std::size_t held = 0;
  for (const auto& [id, folder] : folders_) held += folder.listing.size();
  while (held > held_entries_) {
    auto oldest = folders_.end();
    for (auto folder = folders_.begin(); folder != folders_.end(); ++folder) {
      if (folder->first != kept &&
          (oldest == folders_.end() || folder->second.last_use < oldest->second.last_use))
        oldest = folder;
    }
    if (oldest == folders_.end()) return;
    held -= oldest->second.listing.size();
    Drop(oldest);
  }
}

void FolderCache::TakeNotices() {
  mounts_checked_ = false;
  if (notices_ < 0) return;
  // One look tells both whether notices wait and whether the mounts changed.
  std::array<pollfd, 2> waiting{pollfd{notices_, POLLIN, 0}, pollfd{mounts_, POLLPRI, 0}};
  const int ready = poll(waiting.data(), mounts_ >= 0 ? 2 : 1, 0);
  if (ready < 0) return;  // looked at again by the next operation
  if (mounts_ >= 0) NoteMounts(waiting[1].revents);
  if ((waiting[0].revents & POLLIN) == 0) return;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t size = read(notices_, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) break;  // EAGAIN: none waiting
    for (ssize_t at = 0; at < size;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const std::string_view name(buffer + at + sizeof event, strnlen(buffer + at + sizeof event, event.len));
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        StartNotices();  // notices were lost: nothing cached can be trusted
        return;
      }
      if ((event.mask & (IN_ISDIR | IN_IGNORED)) != 0) known_folders_.clear();
      if (root_way_.contains(event.wd)) {
        if (MovesRoot(event.wd, event.mask, name)) root_kept_ = false;
        if ((event.mask & IN_IGNORED) != 0) root_way_.erase(event.wd);
      }
      const auto watch = watched_.find(event.wd);
      if (watch == watched_.end()) continue;
      const auto folder = folders_.find(watch->second);
      if ((event.mask & IN_IGNORED) != 0) {  // the folder is gone (or its file system)
        watched_.erase(watch);
        folders_.erase(folder);
        continue;
      }
      if (event.len == 0 || (event.mask & IN_ATTRIB) != 0) continue;
      if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        // The notice does not tell a file from a symlink or a FIFO; that is looked at when needed.
        const bool directory = (event.mask & IN_ISDIR) != 0;
        folder->second.listing.Insert(
            name, directory ? FolderListing::Kind::kVisible : FolderListing::Kind::kUnknown);
      } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
        folder->second.listing.Erase(name);
      }
    }
    // A read that left room for another notice took all there were.
    if (static_cast<std::size_t>(size) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) break;
  }
  // The listings grow with the notices too.
  DropUnused(std::nullopt);
}

void FolderCache::NoteMounts(short events) {
  // The mount table reports a change (once) as an exceptional condition.
  if ((events & (POLLPRI | POLLERR)) != 0) {
    known_folders_.clear();
    root_kept_ = false;
  }
  mounts_checked_ = true;
}

void FolderCache::CheckMounts() {
  if (mounts_checked_) return;
  pollfd poll_mounts{mounts_, POLLPRI, 0};
  NoteMounts(poll(&poll_mounts, 1, 0) > 0 ? poll_mounts.revents : 0);
}

const struct stat* FolderCache::KnownFolder(const std::string& host_path) {
  if (mounts_ < 0) return nullptr;
  CheckMounts();
  const auto known = known_folders_.find(host_path);
  if (known == known_folders_.end()) return nullptr;
  // Its stamps would be those of the look that found it: only a folder kept by notices is taken.
  const auto folder = folders_.find(FolderId{known->second.st_dev, known->second.st_ino});
  return folder != folders_.end() && folder->second.watch >= 0 ? &known->second : nullptr;
}

bool FolderCache::ReportSubfolderChanges(const std::string& directory, const struct stat& info) {
  const auto folder = folders_.find(FolderId{info.st_dev, info.st_ino});
  if (folder == folders_.end() || folder->second.watch < 0) return false;
  if (folder->second.reports_subfolders) return true;
  const int watch = inotify_add_watch(notices_, directory.c_str(), kSubfolderChanges);
  if (watch != folder->second.watch) {
    // The path leads to another folder now: a watch made for nothing goes again.
    if (watch >= 0 && !watched_.contains(watch) && !root_way_.contains(watch))
      inotify_rm_watch(notices_, watch);
    return false;
  }
  folder->second.reports_subfolders = true;
  return true;
}

void FolderCache::RememberFolder(const std::string& host_path, const struct stat& info) {
  if (mounts_ >= 0) known_folders_.insert_or_assign(host_path, info);
}

bool FolderCache::MovesRoot(int watch, std::uint32_t mask, std::string_view name) const {
  if ((mask & IN_IGNORED) != 0 || name.empty()) return true;  // the folder's own change, or its watch gone
  return watch == root_parent_ && name == root_name_;
}

void FolderCache::KeepRoot(const std::string& root, const struct stat& info) {
  root_kept_ = false;
  root_parent_ = -1;
  if (notices_ < 0 || mounts_ < 0 || !root.starts_with('/')) return;
  CheckMounts();
  std::vector<std::string> way;  // the root, its parent, and so on up to "/"
  for (std::string folder = root;;) {
    way.push_back(folder);
    if (folder == "/") break;
    const std::size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  // Watched first, looked at after: a change in between shows in the look or comes as a notice.
  for (std::size_t i = 0; i < way.size(); ++i) {
    if (!ReportsEveryChange(way[i])) return;
    const int watch = inotify_add_watch(notices_, way[i].c_str(), i == 1 ? kParentChanges : kWayChanges);
    if (watch < 0) return;
    root_way_.insert(watch);
    if (i == 1) root_parent_ = watch;
  }
  root_name_ = root.substr(root.rfind('/') + 1);
  struct stat now {};
  root_kept_ = stat(root.c_str(), &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino;
}

bool FolderCache::RootKept() {
  if (!root_kept_) return false;
  CheckMounts();
  return root_kept_;
}

std::optional<FolderCache::Folder> FolderCache::Read(const std::string& directory, FolderId id) {
  // Any change not in the listing comes after this moment.
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  // The descriptor pins the folder: the watch, the stamps and the listing are all of it.
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || FolderId{info.st_dev, info.st_ino} != id) {
    close(fd);
    return std::nullopt;
  }
  Folder folder;
  if (notices_ >= 0 && ReportsEveryChange(fd)) {
    // Watching before reading: a change made while the folder is read comes as a notice too.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    folder.watch = inotify_add_watch(notices_, self.c_str(), kWatchedChanges);
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(fd), closedir);
  if (!dir) {
    close(fd);
    if (folder.watch >= 0) inotify_rm_watch(notices_, folder.watch);
    return std::nullopt;
  }
  while (const dirent* item = readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    folder.listing.Insert(name, KindOfType(item->d_type));
  }
  folder.modified = info.st_mtim;
  folder.changed = info.st_ctim;
  // A change after `now` could carry the stamp of the last one if that was within the margin.
  folder.racy = SinceEpoch(info.st_ctim) + racy_margin_ > SinceEpoch(now);
  return folder;
}

bool FolderCache::IsCurrent(const Folder& folder, const struct stat& info) {
  if (folder.watch >= 0) return true;  // the notices have been applied
  return !folder.racy && SameTime(folder.modified, info.st_mtim) && SameTime(folder.changed, info.st_ctim);
}

FolderListing* FolderCache::Current(const std::string& directory, const struct stat& info) {
  struct stat now = info;
  // A path that changes hands between the look and the reading is looked at again.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0 && (stat(directory.c_str(), &now) != 0 || !S_ISDIR(now.st_mode))) return nullptr;
    const FolderId id{now.st_dev, now.st_ino};
    if (const auto known = folders_.find(id); known != folders_.end()) {
      if (IsCurrent(known->second, now)) {
        known->second.last_use = ++uses_;
        return &known->second.listing;
      }
      Drop(known);
    }
    if (std::optional<Folder> fresh = Read(directory, id)) {
      const auto folder = folders_.emplace(id, std::move(*fresh)).first;
      if (folder->second.watch >= 0) watched_[folder->second.watch] = id;
      folder->second.listing.watched = folder->second.watch >= 0;
      folder->second.last_use = ++uses_;
      DropUnused(id);
      return &folder->second.listing;
    }
  }
  return nullptr;
}

}  // namespace platform::dos
