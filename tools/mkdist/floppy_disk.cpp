/*
 * Fills one floppy image in memory through the FAT volume layer. Format must come first: it
 * creates the storage, writes an empty file system, opens it and adds the label entry, and only
 * then hands out a disk. Add then stores files in the root directory and notes each stored name in
 * names_, which Holds and entries_left rely on. Callers are expected to ask Fits beforehand, with
 * room counted in whole clusters.
 */
#include "tools/mkdist/floppy_disk.h"

#include <algorithm>

#include "platform/dos/host_files.h"
#include "platform/fat/boot_sector.h"
#include "platform/fat/directory_entry.h"

namespace mkdist {

namespace fat = platform::fat;

namespace {

// The length of a directory entry's name field, 8 plus 3 characters, which holds the label without
// a dot.
constexpr std::size_t kLabelLength = 11;

tools::Status Failed(const std::string& what, fat::Status status) {
  switch (status) {
    case fat::Status::kFull:
      return tools::Status::Fail(what + ": the disk is full");
    case fat::Status::kDirectoryFull:
      return tools::Status::Fail(what + ": the disk's root directory is full");
    default:
      return tools::Status::Fail(what + ": the image in memory refused it");
  }
}

}  // namespace

std::optional<std::string> VolumeLabel(std::string_view label) {
  if (label.empty() || label.size() > kLabelLength || label.find('.') != std::string_view::npos)
    return std::nullopt;
  // The characters of a DOS name: the label must read back through find first as it was written.
  if (!platform::dos::host::IsValidShortName(label.substr(0, 8))) return std::nullopt;
  // Characters 9 to 11 are tested as an extension behind a dummy name: for INSTALLDISK the first
  // test sees INSTALLD and this one X.ISK.
  if (label.size() > 8 && !platform::dos::host::IsValidShortName("X." + std::string(label.substr(8))))
    return std::nullopt;
  return platform::dos::host::ToUpperDos(label);
}

FloppyDisk::FloppyDisk(std::string label, std::unique_ptr<fat::MemoryStorage> storage)
    : label_(std::move(label)), storage_(std::move(storage)) {}

std::optional<FloppyDisk> FloppyDisk::Format(std::uint32_t kilobytes, const std::string& label,
                                             std::uint32_t serial) {
  std::optional<fat::Bpb> bpb = fat::StandardFloppy(kilobytes);
  if (!bpb) return std::nullopt;
  bpb->label = label;
  bpb->serial = serial;
  // Kept on the heap because the volume opened below refers to it and the disk is moved when it is
  // returned.
  auto storage =
      std::make_unique<fat::MemoryStorage>(std::vector<std::uint8_t>(std::size_t{kilobytes} * 1024));
  if (fat::Volume::Format(*storage, 0, *bpb) != fat::Status::kOk) return std::nullopt;
  FloppyDisk disk(label, std::move(storage));
  if (fat::Volume::Open(*disk.storage_, 0, disk.volume_) != fat::Status::kOk) return std::nullopt;
  // DOS reads the label from the root directory's label entry; the boot sector's copy is for the
  // tools that look only there.
  fat::DirectoryEntry entry;
  // Short labels are padded with spaces. The copy has no length check of its own and relies on
  // VolumeLabel having limited the label to 11 characters.
  entry.name.fill(' ');
  std::copy(label.begin(), label.end(), entry.name.begin());
  entry.attributes = fat::kLabelAttribute;
  fat::Found found;
  if (disk.volume_->Add(fat::DirectoryRef{}, entry, found) != fat::Status::kOk) return std::nullopt;
  return disk;
}

std::uint64_t FloppyDisk::room_bytes() const {
  return std::uint64_t{volume_->free_clusters()} * volume_->layout().cluster_bytes;
}

// Rounds up to whole clusters: with 512-byte clusters 1025 bytes take 1536, and an empty file
// takes 0.
std::uint64_t FloppyDisk::ClustersBytes(std::uint64_t size) const {
  const std::uint64_t cluster = volume_->layout().cluster_bytes;
  return (size + cluster - 1) / cluster * cluster;
}

std::size_t FloppyDisk::entries_left() const {
  // The label takes an entry too.
  return volume_->bpb().root_entries - 1 - names_.size();
}

// Compares exactly, so callers must pass names in one case.
bool FloppyDisk::Holds(const std::string& name) {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

tools::Status FloppyDisk::Add(const std::string& name, std::span<const std::uint8_t> bytes,
                              std::uint8_t attributes, platform::dos::PackedDateTime stamp) {
  const std::string what = "writing " + name + " to the disk labelled " + label_;
  const std::optional<fat::PackedName> packed = fat::PackName(name);
  if (!packed) return tools::Status::Fail(what + ": not a DOS 8.3 name");
  if (Holds(name)) return tools::Status::Fail(what + ": the disk already holds a file of that name");
  fat::DirectoryEntry entry;
  entry.name = *packed;
  // A host file must not turn into a label or a folder on the disk, so these two bits are dropped
  // and the others kept.
  entry.attributes = attributes & ~(fat::kLabelAttribute | fat::kDirectoryAttribute);
  entry.date = stamp.date;
  entry.time = stamp.time;
  fat::Found found;
  if (const fat::Status status = volume_->Add(fat::DirectoryRef{}, entry, found); status != fat::Status::kOk)
    return Failed(what, status);
  fat::File file;
  std::uint32_t done = 0;
  fat::Status status = volume_->Open(found, file);
  if (status == fat::Status::kOk) status = volume_->Write(file, 0, bytes, done);
  // Write can report success after storing only part of the bytes, so the count decides whether
  // the disk was full.
  if (status == fat::Status::kOk && done < bytes.size()) status = fat::Status::kFull;
  if (status != fat::Status::kOk) {
    // Takes the half-written file off the disk again, so that a failed write leaves no entry for
    // it.
    volume_->Remove(file.found, true);
    return Failed(what, status);
  }
  // The directory entry was added before the data, so it is written again from file.found once the
  // data is in place.
  if (status = volume_->Rewrite(file.found); status != fat::Status::kOk) return Failed(what, status);
  names_.push_back(name);
  return {};
}

}  // namespace mkdist
