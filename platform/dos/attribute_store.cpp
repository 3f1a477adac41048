/*
 * Keeps DOS attributes with the host's files and falls back to memory where the file system cannot
 * hold them. Writes go through the store function given at construction; when it answers
 * unsupported, the kept bits go into a map by device and inode, and reads lay them over what the
 * host reports. Callers see that fallback as success, with one notice per store object.
 */
#include "platform/dos/attribute_store.h"

#include <sys/stat.h>

#include <cstdio>

namespace platform::dos {

namespace {

// Read-only and directory are left out, so reads take them from the host even for a file whose
// other bits are in memory.
constexpr std::uint8_t kKeptBits = attr::kHidden | attr::kSystem | attr::kArchive;

}  // namespace

AttributeStore::AttributeStore()
    : AttributeStore([](const host::AttributeTarget& file, mode_t mode,
                        std::uint8_t attributes) { return host::StoreAttributes(file, mode, attributes); },
                     [](std::string_view text) {
                       std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
                     }) {}

AttributeStore::AttributeStore(StoreFunction store, Notice notice)
    : store_(std::move(store)), notice_(std::move(notice)) {}

std::optional<std::uint8_t> AttributeStore::Read(const std::string& host_path) const {
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return std::nullopt;
  return Read(host_path, info);
}

std::uint8_t AttributeStore::Read(const std::string& host_path, const struct stat& info) const {
  const std::uint8_t attributes = host::ReadAttributes(host_path, info);
  const auto kept = kept_.find(Inode{info.st_dev, info.st_ino});
  if (kept == kept_.end()) return attributes;
  // The kept bits replace the host's instead of being added, so a bit the program cleared also
  // reads as clear.
  return static_cast<std::uint8_t>((attributes & ~kKeptBits) | kept->second);
}

Error AttributeStore::Write(const std::string& host_path, const struct stat& info, std::uint8_t attributes) {
  // What a file without recorded attributes reads as is written only when the file reads
  // otherwise: the look costs what the write would, and a file that has none keeps none.
  if ((attributes & kKeptBits) == host::UnrecordedAttributes(info)) {
    // Puts the request into the form a read is compared in: unrelated bits are dropped, and the
    // directory bit comes from the file's mode and not from the caller.
    const auto wanted = static_cast<std::uint8_t>((attributes & (kKeptBits | attr::kReadOnly)) |
                                                  (S_ISDIR(info.st_mode) ? attr::kDirectory : 0));
    if (Read(host_path, info) == wanted) return Error::kNone;
  }
  return Store(host_path, info, attributes);
}

Error AttributeStore::WriteNew(int fd, const struct stat& info, std::uint8_t attributes) {
  return Store(host::AttributeTarget::Open(fd), info, attributes);
}

Error AttributeStore::Store(const host::AttributeTarget& file, const struct stat& info,
                            std::uint8_t attributes) {
  switch (store_(file, info.st_mode, attributes)) {
    case host::AttributeWrite::kDone:
      return Error::kNone;
    case host::AttributeWrite::kFailed:
      return Error::kAccessDenied;
    case host::AttributeWrite::kUnsupported:
      break;
  }
  // The inode key lets several names of one file share an entry, and a later fallback write
  // overwrites it.
  kept_[Inode{info.st_dev, info.st_ino}] = attributes & kKeptBits;
  if (!told_) {
    told_ = true;
    notice_(
        "Note: the host's file system cannot keep DOS file attributes (hidden, system, archive); "
        "they are kept only until the program ends.");
  }
  return Error::kNone;
}

}  // namespace platform::dos
