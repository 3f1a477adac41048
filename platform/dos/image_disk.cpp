/*
 * Serves DOS file calls from a FAT volume inside an image file. Paths arrive as lists of names;
 * Locate turns them into a parent folder and, if present, an entry, which the calls then check
 * against DOS rules before handing it to the volume, whose status ErrorOf translates. Open files
 * are shared through open_, a map from an entry's place to a weakly held fat::File, so whatever
 * moves an entry must also move its key there. The volume is opened with gathered metadata writes,
 * so changes need a flush to reach the image; steps whose order matters flush in between.
 */
#include "platform/dos/image_disk.h"

#include <array>

#include "platform/fat/partition_table.h"

namespace platform::dos {

namespace {

// Slack for the sweep in Share, so that a short list of open files is not scanned again and again.
constexpr std::size_t kOpenSweep = 64;

fat::DirectoryEntry NewEntry(const fat::PackedName& name, std::uint8_t attributes, PackedDateTime stamp) {
  fat::DirectoryEntry entry;
  entry.name = name;
  entry.attributes = attributes;
  entry.date = stamp.date;
  entry.time = stamp.time;
  return entry;
}

}  // namespace

Error ErrorOf(fat::Status status) {
  switch (status) {
    case fat::Status::kOk:
      return Error::kNone;
    case fat::Status::kDamaged:
    case fat::Status::kReadFailed:
      return Error::kDataError;
    case fat::Status::kFull:
    // Lack of room, in the clusters or in a folder, just fails the call: CriticalErrorCode has no
    // code for kAccessDenied.
    case fat::Status::kDirectoryFull:
      return Error::kAccessDenied;
    case fat::Status::kNotFat:
    case fat::Status::kWriteFailed:
      return Error::kGeneralFailure;
  }
  // Reached by a value outside the listed ones. With no default case, compilers can warn when a
  // new status is left out above.
  return Error::kGeneralFailure;
}

Result<std::shared_ptr<ImageDisk>> ImageDisk::Open(const std::string& path, unsigned partition,
                                                   bool read_only) {
  using R = Result<std::shared_ptr<ImageDisk>>;
  std::unique_ptr<ImageFile> file;
  if (ImageFile::Open(path, read_only, file) != ImageOpen::kOpened) return R::Fail(Error::kDriveNotReady);
  // The disk takes the file first because the volume is then opened on the disk's own file_.
  std::shared_ptr<ImageDisk> disk(new ImageDisk(std::move(file)));
  std::uint64_t offset = 0;
  std::array<std::uint8_t, fat::kSectorSize> first{};
  if (!disk->file_->Read(0, first)) return R::Fail(Error::kGeneralFailure);
  // A floppy or a partition image starts with its boot sector; a hard disk with its partition
  // table, which is no valid parameter block.
  if (partition != 0 || !fat::ParseBootSector(first)) {
    if (const std::optional<fat::Partition> found = fat::FindPartition(first, partition)) {
      // Widened before multiplying, so the offset is computed in 64 bits: with 512-byte sectors,
      // sector 8388608 starts at byte 4294967296, one more than 32 bits hold.
      offset = std::uint64_t{found->first_sector} * fat::kSectorSize;
    } else if (partition != 0) {
      // A partition asked for by number must exist. With partition 0 and no table entry found, the
      // offset stays 0 and opening the volume decides.
      return R::Fail(Error::kGeneralFailure);
    }
  }
  if (const fat::Status status =
          fat::Volume::Open(*disk->file_, offset, disk->volume_, fat::MetadataWrites::kGathered);
      status != fat::Status::kOk)
    return R::Fail(status == fat::Status::kNotFat ? Error::kGeneralFailure : ErrorOf(status));
  return R{std::move(disk)};
}

ImageDisk::~ImageDisk() {
  // Open drops a half-built disk when it fails, so the volume may not be there yet.
  if (volume_) volume_->Flush();
}

bool ImageDisk::WriteGathered() {
  // Hands the gathered changes to the image file only; WriteThrough goes on to flush the file
  // itself.
  return volume_->Flush() == fat::Status::kOk;
}

std::string ImageDisk::Label() {
  std::string label;
  volume_->Label(label);
  return label;
}

FreeSpace ImageDisk::Space() const {
  const fat::Bpb& bpb = volume_->bpb();
  // Filled by position: sectors per cluster, free clusters, bytes per sector, total clusters.
  // Reordering the fields of FreeSpace would mix up these counts without an error.
  return FreeSpace{bpb.sectors_per_cluster, static_cast<std::uint16_t>(volume_->free_clusters()),
                   bpb.bytes_per_sector, static_cast<std::uint16_t>(volume_->layout().cluster_count)};
}

Result<std::vector<fat::Found>> ImageDisk::List(fat::DirectoryRef directory) {
  using R = Result<std::vector<fat::Found>>;
  R result;
  result.error = ErrorOf(volume_->List(directory, result.value));
  return result;
}

Result<fat::DirectoryRef> ImageDisk::Directory(const std::vector<std::string>& names) {
  using R = Result<fat::DirectoryRef>;
  // The walk starts from the default reference, and an empty path returns it without a lookup.
  fat::DirectoryRef directory;
  for (const std::string& name : names) {
    const std::optional<fat::PackedName> packed = fat::PackName(name);
    if (!packed) return R::Fail(Error::kPathNotFound);
    std::optional<fat::Found> found;
    if (const fat::Status status = volume_->Find(directory, *packed, found); status != fat::Status::kOk)
      return R::Fail(ErrorOf(status));
    // A file in the middle of a path fails like a missing folder.
    if (!found || !found->entry.directory()) return R::Fail(Error::kPathNotFound);
    // ".." of a folder below the root names the root as cluster 0.
    directory = fat::DirectoryRef{found->entry.first_cluster};
  }
  return R{directory};
}

Result<ImageLocation> ImageDisk::Locate(const std::vector<std::string>& names) {
  using R = Result<ImageLocation>;
  ImageLocation location;
  // The root has no entry of its own, so an empty path succeeds with entry unset; callers test
  // names.empty() themselves. Returning here also keeps names.end() - 1 below valid.
  if (names.empty()) return R{location};
  const Result<fat::DirectoryRef> parent = Directory({names.begin(), names.end() - 1});
  if (!parent) return R::Fail(parent.error);
  location.directory = parent.value;
  location.name = names.back();
  // A last name that does not pack is no error here: entry stays unset, as for a missing file.
  // Calls that create or rename pack the name again and fail there.
  if (const std::optional<fat::PackedName> packed = fat::PackName(location.name)) {
    if (const fat::Status status = volume_->Find(location.directory, *packed, location.entry);
        status != fat::Status::kOk)
      return R::Fail(ErrorOf(status));
  }
  return R{std::move(location)};
}

// Looks up the file that handles share for this entry, null when none has it open. The key is the
// folder's cluster and the entry's index, not the name, so a changed name alone does not lose it.
ImageDisk::OpenEntry ImageDisk::Opened(const fat::Found& found) {
  const auto known = open_.find({found.directory.cluster, found.index});
  if (known == open_.end()) return nullptr;
  OpenEntry entry = known->second.lock();
  // The last handle is gone but its key remained; dropping it here keeps the map from offering a
  // dead file.
  if (!entry) open_.erase(known);
  return entry;
}

// Gives every handle of one entry the same fat::File, so a size or stamp changed through one
// handle is what the others see. A second object for the same entry would carry its own, soon
// outdated, copy.
Result<ImageDisk::OpenEntry> ImageDisk::Share(const fat::Found& found) {
  using R = Result<OpenEntry>;
  if (OpenEntry entry = Opened(found)) return R{std::move(entry)};
  auto entry = std::make_shared<fat::File>();
  if (const fat::Status status = volume_->Open(found, *entry); status != fat::Status::kOk)
    return R::Fail(ErrorOf(status));
  // Files no handle has open any more are forgotten now and then, not one by one.
  if (open_.size() >= 2 * open_after_sweep_ + kOpenSweep) {
    std::erase_if(open_, [](const auto& known) { return known.second.expired(); });
    open_after_sweep_ = open_.size();
  }
  // The map holds the file weakly, so it lives only as long as its handles; this also overwrites
  // an expired key for the same place.
  open_[{found.directory.cluster, found.index}] = entry;
  return R{std::move(entry)};
}

Result<ImageDisk::OpenEntry> ImageDisk::OpenFile(const std::vector<std::string>& names, Access access) {
  using R = Result<OpenEntry>;
  const Result<ImageLocation> location = Locate(names);
  if (!location) return R::Fail(location.error);
  // Tested before the entry, which is unset for the root too and would turn this into
  // kFileNotFound.
  if (names.empty()) return R::Fail(Error::kAccessDenied);
  const std::optional<fat::Found>& entry = location.value.entry;
  if (!entry) return R::Fail(Error::kFileNotFound);
  if (entry->entry.directory()) return R::Fail(Error::kAccessDenied);
  if (access == Access::kWrite && (entry->entry.attributes & attr::kReadOnly) != 0)
    return R::Fail(Error::kAccessDenied);
  return Share(*entry);
}

Result<ImageDisk::OpenEntry> ImageDisk::CreateFile(const std::vector<std::string>& names,
                                                   std::uint8_t attributes, PackedDateTime now) {
  using R = Result<OpenEntry>;
  const Result<ImageLocation> location = Locate(names);
  if (!location) return R::Fail(location.error);
  if (names.empty()) return R::Fail(Error::kAccessDenied);
  // Archive is set whatever the caller asks for, as the file is new or emptied.
  const std::uint8_t wanted = (attributes & attr::kSettable) | attr::kArchive;
  const std::optional<fat::Found>& entry = location.value.entry;
  if (entry) {
    if (entry->entry.directory() || (entry->entry.attributes & attr::kReadOnly) != 0)
      return R::Fail(Error::kAccessDenied);
    // An existing file is emptied through the shared object, so handles already open on it see the
    // new size as well.
    R result = Share(*entry);
    if (!result) return result;
    // Set before the resize, so the entry handed to the volume already carries the new attributes.
    result.value->found.entry.attributes = wanted;
    result.error = ErrorOf(volume_->Resize(*result.value, 0));
    return result;
  }
  // Locate let a bad name pass as a missing entry, so it has to be caught here before an entry is
  // made.
  const std::optional<fat::PackedName> packed = fat::PackName(location.value.name);
  if (!packed) return R::Fail(Error::kPathNotFound);
  fat::Found added;
  if (const fat::Status status =
          volume_->Add(location.value.directory, NewEntry(*packed, wanted, now), added);
      status != fat::Status::kOk)
    return R::Fail(ErrorOf(status));
  // Add has filled in where the entry landed, which is the key that Share files it under.
  return Share(added);
}

Result<std::uint32_t> ImageDisk::Read(const fat::File& file, std::uint32_t position,
                                      std::span<std::uint8_t> bytes) {
  Result<std::uint32_t> result;
  // The count goes straight into the result, so it is returned beside the error too.
  result.error = ErrorOf(volume_->Read(file, position, bytes, result.value));
  return result;
}

Result<std::uint32_t> ImageDisk::Write(fat::File& file, std::uint32_t position,
                                       std::span<const std::uint8_t> bytes) {
  Result<std::uint32_t> result;
  result.error = ErrorOf(volume_->Write(file, position, bytes, result.value));
  return result;
}

Error ImageDisk::Truncate(fat::File& file, std::uint32_t size) {
  return ErrorOf(volume_->Resize(file, size));
}

Error ImageDisk::Stamp(fat::File& file, PackedDateTime stamp) {
  // Changes the entry that all handles of the file share, so a later write of it keeps this stamp.
  file.found.entry.date = stamp.date;
  file.found.entry.time = stamp.time;
  return ErrorOf(volume_->Rewrite(file.found));
}

Result<std::uint8_t> ImageDisk::Attributes(const std::vector<std::string>& names) {
  using R = Result<std::uint8_t>;
  const Result<ImageLocation> location = Locate(names);
  if (!location) return R::Fail(location.error);
  // An empty path ends here too, as the root has no entry to hold attributes.
  if (!location.value.entry) return R::Fail(Error::kFileNotFound);
  return R{location.value.entry->entry.attributes};
}

Error ImageDisk::SetAttributes(const std::vector<std::string>& names, std::uint8_t attributes) {
  const Result<ImageLocation> location = Locate(names);
  if (!location) return location.error;
  if (!location.value.entry) return Error::kFileNotFound;
  fat::Found found = *location.value.entry;
  // A file cannot be turned into a folder; for a folder the bit is accepted and changes nothing.
  if ((attributes & attr::kDirectory) != 0 && !found.entry.directory()) return Error::kAccessDenied;
  // The directory bit comes from the entry, not the request: a folder stays one even when the
  // caller leaves the bit out.
  found.entry.attributes =
      static_cast<std::uint8_t>((attributes & attr::kSettable) | (found.entry.attributes & attr::kDirectory));
  return ErrorOf(volume_->Rewrite(found));
}

Error ImageDisk::Delete(const std::vector<std::string>& names) {
  const Result<ImageLocation> location = Locate(names);
  if (!location) return location.error;
  const std::optional<fat::Found>& entry = location.value.entry;
  if (!entry) return Error::kFileNotFound;
  if (entry->entry.directory() || (entry->entry.attributes & attr::kReadOnly) != 0)
    return Error::kAccessDenied;
  // Its handles would go on writing into clusters that are free again.
  if (Opened(*entry)) return Error::kAccessDenied;
  // With true the clusters are freed along with the entry. Rename and Replace pass false, because
  // there the chain lives on under another entry.
  return ErrorOf(volume_->Remove(*entry, true));
}

// Resolves both ends of a rename before anything is changed. The source must exist; the target may
// be missing, but its parent folder must be there.
Result<ImageDisk::Places> ImageDisk::Locate(const std::vector<std::string>& from,
                                            const std::vector<std::string>& to) {
  using R = Result<Places>;
  R places;
  Result<ImageLocation> located = Locate(from);
  if (!located) return R::Fail(located.error);
  if (from.empty()) return R::Fail(Error::kAccessDenied);
  if (!located.value.entry) return R::Fail(Error::kFileNotFound);
  places.value.from = std::move(located.value);
  located = Locate(to);
  if (!located) return R::Fail(located.error);
  if (to.empty()) return R::Fail(Error::kAccessDenied);
  places.value.to = std::move(located.value);
  places.value.open = Opened(*places.value.from.entry);
  // A working copy to be renamed and rewritten, while from.entry keeps the old place for Remove
  // and Follow.
  places.value.moved = *places.value.from.entry;
  // The handles' size and stamp are the newer.
  if (places.value.open) places.value.moved.entry = places.value.open->found.entry;
  return places;
}

// Moves an open file's key and entry to its new place. Without it, handles would rewrite the old
// slot, and Opened would no longer find the file where it now is.
void ImageDisk::Follow(const Places& places, const fat::Found& now) {
  if (!places.open) return;
  const fat::Found& before = *places.from.entry;
  // Erased before the insertion: a rename within a folder keeps folder and index, so in the other
  // order the key just put in would be removed.
  open_.erase({before.directory.cluster, before.index});
  places.open->found = now;
  open_[{now.directory.cluster, now.index}] = places.open;
}

Error ImageDisk::Rename(const std::vector<std::string>& from, const std::vector<std::string>& to) {
  Result<Places> places = Locate(from, to);
  if (!places) return places.error;
  const fat::Found& entry = *places.value.from.entry;
  const std::optional<fat::Found>& existing = places.value.to.entry;
  // Together with the index this tells whether both paths name the same slot, which lets a file be
  // renamed to its own name.
  const bool same_folder = places.value.from.directory == places.value.to.directory;
  // DOS never renames over an existing name, and moves files only: a folder keeps its parent.
  if (existing && !(same_folder && existing->index == entry.index)) return Error::kAccessDenied;
  if (entry.entry.directory() && !same_folder) return Error::kAccessDenied;
  const std::optional<fat::PackedName> packed = fat::PackName(places.value.to.name);
  if (!packed) return Error::kPathNotFound;
  fat::Found& renamed = places.value.moved;
  renamed.entry.name = *packed;
  if (same_folder) {
    if (const fat::Status status = volume_->Rewrite(renamed); status != fat::Status::kOk)
      return ErrorOf(status);
    Follow(places.value, renamed);
    return Error::kNone;
  }
  // Removed first: a run stopped between the two steps leaves lost clusters, never a cross-link.
  if (const fat::Status status = volume_->Remove(entry, false); status != fat::Status::kOk)
    return ErrorOf(status);
  // The entry takes its first cluster along, so the file moves without its data being copied. The
  // new slot may have another index, which added brings back for Follow.
  fat::Found added;
  if (const fat::Status status = volume_->Add(places.value.to.directory, renamed.entry, added);
      status != fat::Status::kOk) {
    volume_->Add(entry.directory, entry.entry, added);  // back where it was; its slot is free again
    volume_->Flush();
    return ErrorOf(status);
  }
  Follow(places.value, added);
  // The file is in no folder on the image until its new entry is written.
  return ErrorOf(volume_->Flush());
}

// Puts one file in place of another in the same folder, the target keeping its slot and name but
// getting the source's data. With no target it is a plain rename.
Error ImageDisk::Replace(const std::vector<std::string>& from, const std::vector<std::string>& to) {
  Result<Places> places = Locate(from, to);
  if (!places) return places.error;
  const fat::Found& source = *places.value.from.entry;
  if (source.entry.directory()) return Error::kAccessDenied;
  if (places.value.from.directory != places.value.to.directory) return Error::kNotSameDevice;
  const std::optional<fat::Found>& replaced = places.value.to.entry;
  if (!replaced) return Rename(from, to);
  // Both names mean one file. Going on would remove its entry and in the end free its own chain.
  if (replaced->index == source.index) return Error::kNone;
  if (replaced->entry.directory() || (replaced->entry.attributes & attr::kReadOnly) != 0)
    return Error::kAccessDenied;
  // Handles of the file replaced would go on writing into clusters that are free again.
  if (Opened(*replaced)) return Error::kAccessDenied;
  // Each step reaches the host's disk before the next, so that even a crash of the host leaves to
  // whole (old or new) and at most lost clusters: from whole (its data, clusters and entry) first;
  // then from's entry goes, so that no two entries ever hold one chain; then to's entry takes over
  // from's chain in one write; the old clusters are freed last.
  fat::Found& moved = places.value.moved;
  // Still the source's own slot and name: this records the newer size and stamp held by open
  // handles before the entry is given up.
  if (const fat::Status status = volume_->Rewrite(moved); status != fat::Status::kOk) return ErrorOf(status);
  if (const Error error = WriteThrough(); error != Error::kNone) return error;
  // From here moved describes the target's slot with the source's contents. If the source is index
  // 5 with chain 20 and the target index 9 with chain 40, moved becomes index 9 with chain 20,
  // slot 5 is removed and chain 40 is freed.
  moved.directory = replaced->directory;
  moved.index = replaced->index;
  moved.entry.name = replaced->entry.name;
  if (const fat::Status status = volume_->Remove(source, false); status != fat::Status::kOk)
    return ErrorOf(status);
  if (const Error error = WriteThrough(); error != Error::kNone) return error;
  if (const fat::Status status = volume_->Rewrite(moved); status != fat::Status::kOk) return ErrorOf(status);
  // Done as soon as the entry is rewritten, so handles point at the right slot even if the flush
  // after it fails.
  Follow(places.value, moved);
  if (const Error error = WriteThrough(); error != Error::kNone) return error;
  return ErrorOf(volume_->FreeChain(replaced->entry.first_cluster));
}

// Two stages in fixed order: the volume's gathered changes go into the image file, then the file
// is flushed. The other way round, the newest changes would miss the second flush.
Error ImageDisk::WriteThrough() {
  if (const fat::Status status = volume_->Flush(); status != fat::Status::kOk) return ErrorOf(status);
  return file_->Flush() ? Error::kNone : Error::kGeneralFailure;
}

Error ImageDisk::MakeDirectory(const std::vector<std::string>& names, PackedDateTime now) {
  const Result<ImageLocation> location = Locate(names);
  if (!location) return location.error;
  // Any entry of that name, file or folder, blocks the new folder, and so does the root path.
  if (names.empty() || location.value.entry) return Error::kAccessDenied;
  const std::optional<fat::PackedName> packed = fat::PackName(location.value.name);
  if (!packed) return Error::kPathNotFound;
  fat::Found found;
  return ErrorOf(
      volume_->MakeDirectory(location.value.directory, NewEntry(*packed, attr::kDirectory, now), found));
}

Error ImageDisk::RemoveDirectory(const std::vector<std::string>& names) {
  const Result<ImageLocation> location = Locate(names);
  if (!location) return location.error;
  const std::optional<fat::Found>& entry = location.value.entry;
  // The root is refused by itself; the next test would report it as a missing path.
  if (names.empty()) return Error::kAccessDenied;
  if (!entry || !entry->entry.directory()) return Error::kPathNotFound;
  bool empty = false;
  // The entry's first cluster is where the folder's own list begins, so the check looks inside it,
  // not at its parent.
  if (const fat::Status status = volume_->IsEmpty(fat::DirectoryRef{entry->entry.first_cluster}, empty);
      status != fat::Status::kOk)
    return ErrorOf(status);
  // Removing a folder with entries left would free its list and cut its files off from every path.
  if (!empty) return Error::kAccessDenied;
  return ErrorOf(volume_->Remove(*entry, true));
}

}  // namespace platform::dos
