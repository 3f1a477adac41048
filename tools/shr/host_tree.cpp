/*
 * Tells what the entries of a host folder are and which DOS names a drive gives them. Look
 * classifies one entry, following a symbolic link only to a target inside the canonical root.
 * NameOf runs List and Look over a whole folder the first time it is asked about it and answers
 * from names_ afterwards, so later changes to that folder go unseen.
 */
#include "tools/shr/host_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/dos/short_names.h"

namespace shr {

namespace fs = std::filesystem;

// canonical throws when root does not exist. Inside compares text, so it needs root_ free of links
// and dots.
HostTree::HostTree(const fs::path& root) : root_(fs::canonical(root)) {}

bool HostTree::Inside(const fs::path& real) const {
  const std::string& root = root_.native();
  const std::string& path = real.native();
  if (root == "/") return true;
  // The slash keeps siblings out: with root /a/b, /a/bc starts with the root but has 'c' at index
  // 4.
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

HostTree::Entry HostTree::Look(const fs::path& real_folder, const std::string& host_name) const {
  Entry entry;
  const fs::path path = real_folder / host_name;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    entry.kind = errno == ENOENT || errno == ENOTDIR ? Kind::kMissing : Kind::kUnreadable;
    return entry;
  }
  entry.real = path;
  if (S_ISLNK(info.st_mode)) {
    entry.link = true;
    std::error_code failure;
    entry.real = fs::canonical(path, failure);
    // stat refills info, so the kind, device and inode below are those of the target, not of the
    // link.
    if (failure || ::stat(entry.real.c_str(), &info) != 0) {
      entry.kind = Kind::kLinkBroken;
      return entry;
    }
    if (!Inside(entry.real)) {
      entry.kind = Kind::kLinkOut;
      return entry;
    }
  }
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  if (S_ISREG(info.st_mode)) {
    entry.kind = Kind::kFile;
  } else if (S_ISDIR(info.st_mode)) {
    entry.kind = Kind::kFolder;
  } else {
    entry.kind = Kind::kSpecial;
    entry.special = S_ISFIFO(info.st_mode) ? "a FIFO" : S_ISSOCK(info.st_mode) ? "a socket" : "a device";
  }
  return entry;
}

std::vector<std::string> HostTree::List(const fs::path& real_folder, std::error_code& failure) {
  std::vector<std::string> names;
  for (auto it = fs::directory_iterator(real_folder, failure); !failure && it != fs::end(it);
       it.increment(failure)) {
    names.push_back(it->path().filename().string());
  }
  // A directory is read in no set order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<HostTree::Name> HostTree::NameOf(const fs::path& real_folder, const std::string& host_name) {
  auto folder = names_.find(real_folder);
  if (folder == names_.end()) {
    // The drive names what it shows: files and folders, and the links that lead to one inside.
    std::vector<std::string> shown;
    std::error_code failure;
    for (std::string& name : List(real_folder, failure)) {
      const Kind kind = Look(real_folder, name).kind;
      if (kind == Kind::kFile || kind == Kind::kFolder) shown.push_back(std::move(name));
    }
    std::map<std::string, std::string> by_host_name;
    for (platform::dos::DosName& name : platform::dos::AssignDosNames(std::move(shown))) {
      by_host_name.emplace(std::move(name.host_name), std::move(name.dos_name));
    }
    folder = names_.emplace(real_folder, std::move(by_host_name)).first;
  }
  const auto found = folder->second.find(host_name);
  if (found == folder->second.end()) return std::nullopt;
  const std::optional<std::string> own = platform::dos::DirectDosName(host_name);
  // No own name compares unequal, giving generated but not taken; own "A" shown as "A~1" gives
  // both.
  return Name{found->second, own != found->second, own.has_value() && own != found->second};
}

}  // namespace shr
