#pragma once

// A FAT12 or FAT16 file system over a Storage: directories, files as cluster chains, allocation.
// It speaks FAT's terms (packed names, entries, clusters); the rules of DOS calls belong to its
// callers. The FAT is kept in memory and directories are cached as they are read. Changes are
// written in the order that leaves the volume consistent, or repairable without losing a
// finished file, at any point: file data, then the FAT (both copies), then the directory entry;
// an entry is removed before its clusters are freed. A file's data is written at once, its FAT
// entries and its directory entry when it is rewritten (DOS does it when the file is closed). A chain that
// loops, leaves the volume or runs into a free cluster is kDamaged, never followed further.
//
// Gathered metadata (MetadataWrites::kGathered) keeps new entries, entry updates and the FAT
// entries they need in memory and writes them together: the changed part of the FAT, then the
// changed directory sectors, when kGatheredChanges have piled up, at Flush, and before anything
// that renames, removes, cuts or frees. Since data only ever goes to clusters that the FAT on the
// storage has free, or to a file's own clusters, the storage stays consistent at every point; what
// a stop loses is the files of the changes not yet written (their clusters read as free).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/fat/boot_sector.h"
#include "platform/fat/directory_entry.h"
#include "platform/fat/fat_table.h"
#include "platform/fat/storage.h"

namespace platform::fat {

enum class Status : std::uint8_t {
  kOk,
  kNotFat,      // no FAT12/16 volume there
  kDamaged,     // a broken chain or structure
  kReadFailed,  // the storage could not give the bytes
  kWriteFailed,
  kFull,           // no free cluster
  kDirectoryFull,  // the root directory has no free entry
};

// A directory by its first cluster; 0 is the root.
struct DirectoryRef {
  std::uint16_t cluster = 0;
  friend bool operator==(const DirectoryRef&, const DirectoryRef&) = default;
};

// An entry in use and where it is stored.
struct Found {
  DirectoryEntry entry;
  DirectoryRef directory;
  std::uint32_t index = 0;  // slot number within the directory
};

// An open file: its entry and its chain of clusters.
struct File {
  Found found;
  std::vector<std::uint16_t> chain;
};

enum class MetadataWrites : std::uint8_t {
  kImmediate,  // every change reaches the storage before its call returns
  kGathered,   // entry changes and the FAT wait in memory for a few more (see above)
};

// Entry changes gathered before they are written on their own.
inline constexpr std::uint32_t kGatheredChanges = 256;

// A name and a slot in one ordered key: the name's first eight bytes, then its last three and the
// slot.
using SlotKey = std::pair<std::uint64_t, std::uint64_t>;

class Volume {
 public:
  // The volume whose boot sector is at `offset` in the storage.
  static Status Open(Storage& storage, std::uint64_t offset, std::optional<Volume>& volume,
                     MetadataWrites writes = MetadataWrites::kImmediate);
  // Writes an empty volume: boot sector, FATs, root directory and the data area cleared.
  static Status Format(Storage& storage, std::uint64_t offset, const Bpb& bpb);

  const Bpb& bpb() const { return bpb_; }
  const Layout& layout() const { return layout_; }
  std::uint32_t free_clusters() const { return free_clusters_; }
  // The root directory's label entry, else the boot sector's label; "" for none.
  Status Label(std::string& label);

  // Every entry in use, labels included, in directory order.
  Status List(DirectoryRef directory, std::vector<Found>& entries);
  // The file or directory of that name (compared in upper case); none is kOk with found empty.
  Status Find(DirectoryRef directory, const PackedName& name, std::optional<Found>& found);
  Status Open(const Found& found, File& file);
  Status Read(const File& file, std::uint32_t position, std::span<std::uint8_t> bytes, std::uint32_t& done);
  // Allocates as needed; a full volume takes fewer bytes (done < size), as DOS does. The new size
  // and clusters reach the storage with Rewrite.
  Status Write(File& file, std::uint32_t position, std::span<const std::uint8_t> bytes, std::uint32_t& done);
  // Cuts the file or extends it with zeros (as far as there is room).
  Status Resize(File& file, std::uint32_t size);
  // Writes the FAT, then the entry back to its slot (attributes, stamp, size, clusters, or a name
  // changed in place).
  Status Rewrite(const Found& found);
  Status Add(DirectoryRef directory, const DirectoryEntry& entry, Found& found);
  // Removes the entry, and with free_clusters its chain.
  Status Remove(const Found& found, bool free_clusters);
  // Frees the clusters of a chain that no entry holds any more (as far as it is intact).
  Status FreeChain(std::uint16_t first);
  // A new directory holding "." and "..".
  Status MakeDirectory(DirectoryRef parent, const DirectoryEntry& entry, Found& found);
  Status IsEmpty(DirectoryRef directory, bool& empty);
  // Writes what gathered metadata holds back: the FAT, then the directory sectors.
  Status Flush();

 private:
  struct DirectoryData {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> clusters;    // empty for the root
    std::set<std::uint32_t> dirty_sectors;  // changed in memory only
    // The entries a search can find (in use, before the end mark, no label) by upper-case name
    // and slot, as SlotKey makes them; made at the first search.
    std::optional<std::set<SlotKey>> names;
    std::uint32_t free_from = 0;  // no free slot before this one
  };

  Volume(Storage& storage, std::uint64_t offset, const Bpb& bpb, const Layout& layout, FatTable fat,
         MetadataWrites writes);

  std::uint64_t SectorOffset(std::uint64_t sector) const;
  std::uint64_t ClusterOffset(std::uint16_t cluster) const;
  Status Chain(std::uint16_t first, std::vector<std::uint16_t>& chain) const;
  Status Directory(DirectoryRef directory, DirectoryData*& data);
  Status WriteSlot(DirectoryRef directory, DirectoryData& data, std::uint32_t index);
  // Every change of a slot's bytes in memory goes through here, which keeps names and free_from.
  template <typename Change>
  void ChangeSlot(DirectoryData& data, std::uint32_t index, Change change);
  // The FAT and a changed slot: written, or gathered when the metadata is.
  Status StoreFat();
  Status StoreSlot(DirectoryRef directory, DirectoryData& data, std::uint32_t index);
  Status WriteDirtySectors(DirectoryRef directory, DirectoryData& data);
  // FAT, then entry, written now: what gathered metadata must do before a rename or a free.
  Status RewriteNow(const Found& found);
  // Clusters of the chain from byte `position` on, in runs of neighbouring clusters.
  template <typename Bytes, typename Step>
  bool ForRuns(const std::vector<std::uint16_t>& chain, std::uint64_t position, Bytes bytes, Step step);
  Status WriteZeros(const File& file, std::uint64_t from, std::uint64_t to);
  // Grows the chain towards covering `end` bytes (as far as there is room); the FAT is changed in
  // memory only.
  void Grow(File& file, std::uint64_t end);
  std::optional<std::uint16_t> Allocate();
  void Free(std::uint16_t cluster);
  Status SyncFat();

  Storage* storage_;
  std::uint64_t offset_;
  Bpb bpb_;
  Layout layout_;
  FatTable fat_;
  std::uint32_t free_clusters_ = 0;
  std::uint32_t next_free_ = 2;  // where the search for a free cluster starts
  MetadataWrites writes_;
  std::uint32_t gathered_changes_ = 0;
  std::map<std::uint16_t, DirectoryData> directories_;
};

}  // namespace platform::fat
