/*
 * Reads and changes a FAT volume on a Storage. Open loads the FAT into memory; directories are
 * loaded whole on first use and cached by first cluster. File data goes straight to storage
 * through ForRuns, while FAT and directory changes are made in memory and stored at once or
 * gathered until Flush, as MetadataWrites says. The order of writes matters: the FAT goes out
 * before entries that refer to new clusters, and a removed entry before its clusters are freed.
 * Write changes only the caller's File, so a Rewrite has to follow to store its entry.
 */
#include "platform/fat/volume.h"

#include <algorithm>
#include <array>

namespace platform::fat {

namespace {

constexpr std::size_t kZeroChunk = 64 * 1024;

std::uint8_t Upper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// The upper-case name as the start of a SlotKey.
SlotKey NameKey(std::span<const std::uint8_t> name) {
  // The eight base bytes fill first, and the three extension bytes end up in bits 32 to 55 of
  // second, leaving its low 32 bits for the slot number. Keys of one name thus sort together,
  // lowest slot first.
  SlotKey key{};
  for (std::size_t i = 0; i < 8; ++i) key.first = key.first << 8 | Upper(name[i]);
  for (std::size_t i = 8; i < 11; ++i) key.second = key.second << 8 | Upper(name[i]);
  key.second <<= 32;
  return key;
}

SlotKey KeyOf(SlotKey name, std::uint32_t slot) {
  name.second |= slot;
  return name;
}

std::uint32_t SlotOf(const SlotKey& key) {
  return static_cast<std::uint32_t>(key.second);
}

bool SameName(const SlotKey& a, const SlotKey& b) {
  return a.first == b.first && a.second >> 32 == b.second >> 32;
}

std::span<std::uint8_t, kEntrySize> SlotBytes(std::vector<std::uint8_t>& bytes, std::uint32_t index) {
  return std::span<std::uint8_t, kEntrySize>(bytes.data() + std::size_t{index} * kEntrySize, kEntrySize);
}

// The key a search finds the slot by; none for a slot that no search finds.
std::optional<SlotKey> SearchKey(std::span<const std::uint8_t, kEntrySize> bytes, std::uint32_t slot) {
  // Labels, deleted slots and long-name parts get no key, so Find cannot return them.
  if (SlotKind(bytes) != Slot::kInUse || ParseEntry(bytes).label()) return std::nullopt;
  return KeyOf(NameKey(bytes), slot);
}

// Whether writing the entry over the stored one changes its name.
bool Renames(const DirectoryEntry& entry, std::span<const std::uint8_t, kEntrySize> stored) {
  return !std::equal(entry.name.begin(), entry.name.end(), stored.begin()) || stored[0] == kDeletedEscape;
}

}  // namespace

Volume::Volume(Storage& storage, std::uint64_t offset, const Bpb& bpb, const Layout& layout, FatTable fat,
               MetadataWrites writes)
    : storage_(&storage), offset_(offset), bpb_(bpb), layout_(layout), fat_(std::move(fat)), writes_(writes) {
  // A zero entry is a free cluster. Counting them once lets Allocate refuse a full volume without
  // a scan; Allocate and Free keep the count in step.
  for (std::uint32_t cluster = 2; cluster <= fat_.max_cluster(); ++cluster) {
    if (fat_.Get(cluster) == 0) ++free_clusters_;
  }
}

Status Volume::Open(Storage& storage, std::uint64_t offset, std::optional<Volume>& volume,
                    MetadataWrites writes) {
  std::array<std::uint8_t, kSectorSize> sector{};
  if (!storage.Read(offset, sector)) return Status::kNotFat;
  std::optional<Bpb> bpb = ParseBootSector(sector);
  if (!bpb) {
    // A disk older than the parameter block: its FAT, one sector on, starts with the media byte.
    std::array<std::uint8_t, 3> media{};
    // The first two FAT12 entries fill three bytes, such as FEh FFh FFh on a 160 KB disk.
    if (!storage.Read(offset + kSectorSize, media) || media[1] != 0xFF || media[2] != 0xFF)
      return Status::kNotFat;
    bpb = BpbOfMedia(media[0]);
    if (!bpb) return Status::kNotFat;
  }
  const std::optional<Layout> layout = LayoutOf(*bpb);
  if (!layout) return Status::kNotFat;
  // Only the part that holds entries: a FAT may be given far more sectors than its clusters need.
  const std::size_t entries_bytes = (std::size_t{layout->cluster_count} + 2) * layout->fat_bits / 8 + 1;
  std::vector<std::uint8_t> fat(std::min(std::size_t{bpb->sectors_per_fat} * bpb->bytes_per_sector,
                                         (entries_bytes / kSectorSize + 1) * kSectorSize));
  if (!storage.Read(offset + std::uint64_t{layout->fat_start} * bpb->bytes_per_sector, fat))
    return Status::kReadFailed;
  volume.emplace(Volume(storage, offset, *bpb, *layout,
                        FatTable(std::move(fat), layout->fat_bits, layout->cluster_count), writes));
  return Status::kOk;
}

Status Volume::Format(Storage& storage, std::uint64_t offset, const Bpb& bpb) {
  const std::optional<Layout> layout = LayoutOf(bpb);
  if (!layout) return Status::kNotFat;
  const std::uint32_t bps = bpb.bytes_per_sector;
  const std::vector<std::uint8_t> zeros(kZeroChunk, 0);
  // Zeros everywhere mean free FAT entries and an end mark at the start of the root, so only the
  // boot sector and the two reserved FAT entries remain to be written.
  for (std::uint64_t at = 0, end = std::uint64_t{bpb.total_sectors} * bps; at < end; at += zeros.size()) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), end - at));
    if (!storage.Write(offset + at, std::span(zeros).first(count))) return Status::kWriteFailed;
  }
  if (!storage.Write(offset, EncodeBootSector(bpb))) return Status::kWriteFailed;
  FatTable fat({}, layout->fat_bits, layout->cluster_count);
  // Entry 0 carries the media byte in its low eight bits. With media F0h a FAT12 table begins F0h
  // FFh FFh and a FAT16 table F0h FFh FFh FFh.
  fat.Set(0, static_cast<std::uint16_t>(0xFF00 | bpb.media));
  fat.Set(1, fat.end_mark());
  for (std::uint32_t copy = 0; copy < bpb.fat_count; ++copy) {
    const std::uint64_t at = offset + (std::uint64_t{layout->fat_start} + copy * bpb.sectors_per_fat) * bps;
    // Four bytes hold both reserved entries of FAT16; in FAT12 they take three, and the fourth is
    // still a zero of cluster 2.
    if (!storage.Write(at, fat.bytes().first(4))) return Status::kWriteFailed;
  }
  return Status::kOk;
}

std::uint64_t Volume::SectorOffset(std::uint64_t sector) const {
  return offset_ + sector * bpb_.bytes_per_sector;
}

std::uint64_t Volume::ClusterOffset(std::uint16_t cluster) const {
  // Clusters are numbered from 2, so cluster 2 lies at data_start itself. A number below 2 would
  // wrap in the unsigned subtraction.
  return SectorOffset(layout_.data_start + std::uint64_t{cluster - 2u} * bpb_.sectors_per_cluster);
}

// A label entry in the root wins over the one in the boot sector, which is used only when the root
// has none.
Status Volume::Label(std::string& label) {
  std::vector<Found> entries;
  if (const Status status = List(DirectoryRef{}, entries); status != Status::kOk) return status;
  for (const Found& found : entries) {
    if (found.entry.label()) {
      label = UnpackLabel(found.entry.name);
      return Status::kOk;
    }
  }
  label = bpb_.label;
  return Status::kOk;
}

// Cluster 0 is the start of an empty file and gives an empty chain. A link to a free, reserved or
// bad cluster is kDamaged, and so is a chain longer than the volume has clusters, which only a
// loop can produce. On damage the clusters met so far stay in chain, and FreeChain makes use of
// them.
Status Volume::Chain(std::uint16_t first, std::vector<std::uint16_t>& chain) const {
  chain.clear();
  if (first == 0) return Status::kOk;
  for (std::uint16_t cluster = first;;) {
    if (!fat_.IsData(cluster) || chain.size() >= layout_.cluster_count) return Status::kDamaged;
    chain.push_back(cluster);
    const std::uint16_t next = fat_.Get(cluster);
    if (fat_.IsEnd(next)) return Status::kOk;
    cluster = next;
  }
}

// Cluster 0 stands for the root, which has a fixed area and no chain, so its clusters stay empty.
// Only a complete load enters the cache; after a failure the next call reads again.
Status Volume::Directory(DirectoryRef directory, DirectoryData*& data) {
  const auto cached = directories_.find(directory.cluster);
  if (cached != directories_.end()) {
    data = &cached->second;
    return Status::kOk;
  }
  DirectoryData loaded;
  if (directory.cluster == 0) {
    loaded.bytes.resize(std::size_t{bpb_.root_entries} * kEntrySize);
    if (!storage_->Read(SectorOffset(layout_.root_start), loaded.bytes)) return Status::kReadFailed;
  } else {
    if (const Status status = Chain(directory.cluster, loaded.clusters); status != Status::kOk) return status;
    loaded.bytes.resize(loaded.clusters.size() * layout_.cluster_bytes);
    if (!ForRuns(
            loaded.clusters, 0, std::span<std::uint8_t>(loaded.bytes),
            [this](std::uint64_t at, std::span<std::uint8_t> bytes) { return storage_->Read(at, bytes); }))
      return Status::kReadFailed;
  }
  data = &directories_.emplace(directory.cluster, std::move(loaded)).first->second;
  return Status::kOk;
}

// A slot never spans two clusters, as 32 divides the cluster size. With 512-byte clusters, slot 20
// starts at byte 640, which is offset 128 in the directory's second cluster.
Status Volume::WriteSlot(DirectoryRef directory, DirectoryData& data, std::uint32_t index) {
  const std::uint64_t position = std::uint64_t{index} * kEntrySize;
  const std::span<const std::uint8_t> bytes = SlotBytes(data.bytes, index);
  if (directory.cluster == 0) {
    if (!storage_->Write(SectorOffset(layout_.root_start) + position, bytes)) return Status::kWriteFailed;
    return Status::kOk;
  }
  const std::uint16_t cluster = data.clusters[position / layout_.cluster_bytes];
  if (!storage_->Write(ClusterOffset(cluster) + position % layout_.cluster_bytes, bytes))
    return Status::kWriteFailed;
  return Status::kOk;
}

// When writes are gathered the change stays in the FAT's dirty range until Flush.
Status Volume::StoreFat() {
  return writes_ == MetadataWrites::kGathered ? Status::kOk : SyncFat();
}

Status Volume::StoreSlot(DirectoryRef directory, DirectoryData& data, std::uint32_t index) {
  if (writes_ == MetadataWrites::kImmediate) return WriteSlot(directory, data, index);
  // Sectors are counted from the start of the directory, not of the volume: slot 20 at byte 640
  // marks sector 1.
  data.dirty_sectors.insert(index * kEntrySize / bpb_.bytes_per_sector);
  // The count spans all directories and limits how many slot changes can wait in memory.
  return ++gathered_changes_ >= kGatheredChanges ? Flush() : Status::kOk;
}

// With sectors 3, 4 and 7 marked, 3 and 4 go out together and 7 by itself. The marks are cleared
// only after the last write succeeds, so a failed flush leaves them for the next one.
Status Volume::WriteDirtySectors(DirectoryRef directory, DirectoryData& data) {
  const std::uint32_t bps = bpb_.bytes_per_sector;
  const std::span<const std::uint8_t> all(data.bytes);
  for (auto sector = data.dirty_sectors.begin(); sector != data.dirty_sectors.end();) {
    // Neighbouring sectors go in one write.
    const std::uint32_t first = *sector;
    std::uint32_t end = first + 1;
    for (++sector; sector != data.dirty_sectors.end() && *sector == end; ++sector) ++end;
    const std::size_t begin = std::size_t{first} * bps;
    // The root's entries need not fill its last sector, so the range is cut to the bytes that are
    // held.
    const std::span<const std::uint8_t> bytes =
        all.subspan(begin, std::min(all.size(), std::size_t{end} * bps) - begin);
    const bool written = directory.cluster == 0
                             ? storage_->Write(SectorOffset(layout_.root_start) + begin, bytes)
                             : ForRuns(data.clusters, begin, bytes,
                                       [this](std::uint64_t at, std::span<const std::uint8_t> part) {
                                         return storage_->Write(at, part);
                                       });
    if (!written) return Status::kWriteFailed;
  }
  data.dirty_sectors.clear();
  return Status::kOk;
}

// The FAT goes first so that no stored entry names a cluster which the stored FAT still shows as
// free. If the run stops in between, clusters are taken without an owner, but none can be given
// out twice.
Status Volume::Flush() {
  if (const Status status = SyncFat(); status != Status::kOk) return status;
  for (auto& [cluster, data] : directories_) {
    if (const Status status = WriteDirtySectors(DirectoryRef{cluster}, data); status != Status::kOk)
      return status;
  }
  gathered_changes_ = 0;
  return Status::kOk;
}

// Labels are listed along with files and directories; deleted slots and long-name parts are passed
// over. The index kept in each Found is what Rewrite and Remove later use to reach the slot.
Status Volume::List(DirectoryRef directory, std::vector<Found>& entries) {
  entries.clear();
  DirectoryData* data = nullptr;
  if (const Status status = Directory(directory, data); status != Status::kOk) return status;
  const auto count = static_cast<std::uint32_t>(data->bytes.size() / kEntrySize);
  for (std::uint32_t index = 0; index < count; ++index) {
    const auto bytes = SlotBytes(data->bytes, index);
    const Slot kind = SlotKind(bytes);
    if (kind == Slot::kEnd) break;
    if (kind == Slot::kInUse) entries.push_back(Found{ParseEntry(bytes), directory, index});
  }
  return Status::kOk;
}

Status Volume::Find(DirectoryRef directory, const PackedName& name, std::optional<Found>& found) {
  found.reset();
  DirectoryData* data = nullptr;
  if (const Status status = Directory(directory, data); status != Status::kOk) return status;
  // The name index is built by the first search in a directory. From then on ChangeSlot maintains
  // it, or drops it to be built again here.
  if (!data->names) {
    data->names.emplace();
    const auto count = static_cast<std::uint32_t>(data->bytes.size() / kEntrySize);
    for (std::uint32_t index = 0; index < count; ++index) {
      const auto bytes = SlotBytes(data->bytes, index);
      if (bytes[0] == kEndOfDirectory) break;
      if (const std::optional<SlotKey> key = SearchKey(bytes, index)) data->names->insert(*key);
    }
  }
  // The index is made from stored bytes, in which a leading E5h is kept as 05h, so the wanted name
  // has to take the same form.
  PackedName stored_form = name;
  if (stored_form[0] == kDeleted) stored_form[0] = kDeletedEscape;
  // The first slot of that name, as a search from the start finds it.
  const SlotKey wanted = NameKey(stored_form);
  const auto first = data->names->lower_bound(wanted);
  if (first == data->names->end() || !SameName(*first, wanted)) return Status::kOk;
  const std::uint32_t index = SlotOf(*first);
  found = Found{ParseEntry(SlotBytes(data->bytes, index)), directory, index};
  return Status::kOk;
}

// Cached slots are edited through here so that free_from and the name index stay true to the
// bytes. Only memory changes: the caller stores the slot afterwards with WriteSlot or StoreSlot.
template <typename Change>
void Volume::ChangeSlot(DirectoryData& data, std::uint32_t index, Change change) {
  const auto bytes = SlotBytes(data.bytes, index);
  const bool was_end = bytes[0] == kEndOfDirectory;
  const std::optional<SlotKey> before = data.names ? SearchKey(bytes, index) : std::nullopt;
  change(bytes);
  const Slot kind = SlotKind(bytes);
  // No free slot lies below free_from. Freeing a lower slot pulls it down; filling the slot it
  // points at moves it up by one, perhaps onto a slot in use, from where Add searches on.
  if (kind == Slot::kFree || kind == Slot::kEnd) {
    data.free_from = std::min(data.free_from, index);
  } else if (index == data.free_from) {
    data.free_from = index + 1;
  }
  if (!data.names) return;
  // Slots left behind an end mark by other systems come into view when the mark is taken.
  const std::size_t next = (std::size_t{index} + 1) * kEntrySize;
  if (was_end && bytes[0] != kEndOfDirectory && next < data.bytes.size() &&
      data.bytes[next] != kEndOfDirectory) {
    data.names.reset();
    return;
  }
  const std::optional<SlotKey> after = SearchKey(bytes, index);
  // A change of size, time or cluster leaves the key alone, so the index needs no work.
  if (before == after) return;
  if (before) data.names->erase(*before);
  if (after) data.names->insert(*after);
}

// The chain is read once and kept in the File, so later reads and writes need not follow the FAT
// again.
Status Volume::Open(const Found& found, File& file) {
  file.found = found;
  if (const Status status = Chain(found.entry.first_cluster, file.chain); status != Status::kOk)
    return status;
  // The size of a directory entry is not a length to check against. For a file, 1300 bytes in
  // 512-byte clusters need three clusters, and a shorter chain is damaged.
  if (!found.entry.directory() &&
      (std::uint64_t{found.entry.size} + layout_.cluster_bytes - 1) / layout_.cluster_bytes >
          file.chain.size())
    return Status::kDamaged;
  return Status::kOk;
}

// Passes a byte range of a chain to step in as few pieces as the clusters allow. With chain 5, 6,
// 7, 9 and 512-byte clusters, 1200 bytes from position 600 become 936 bytes at offset 88 of
// cluster 6, running on through 7, and then 264 bytes of cluster 9. False means that step failed
// or the chain ended first; earlier pieces have then already been transferred.
template <typename Bytes, typename Step>
bool Volume::ForRuns(const std::vector<std::uint16_t>& chain, std::uint64_t position, Bytes bytes,
                     Step step) {
  const std::uint32_t cluster_bytes = layout_.cluster_bytes;
  std::size_t index = static_cast<std::size_t>(position / cluster_bytes);
  std::uint64_t within = position % cluster_bytes;
  while (!bytes.empty()) {
    if (index >= chain.size()) return false;
    // Neighbouring clusters go in one transfer.
    std::size_t run = 1;
    while (index + run < chain.size() && chain[index + run] == chain[index] + run &&
           run * cluster_bytes - within < bytes.size())
      ++run;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), run * cluster_bytes - within));
    if (!step(ClusterOffset(chain[index]) + within, bytes.first(count))) return false;
    bytes = bytes.subspan(count);
    index += run;
    // Only the first run can start in the middle of a cluster.
    within = 0;
  }
  return true;
}

// Reading at or past the end is no error and gives done = 0; a range across the end is cut to the
// size. After a failure done is 0 too, though part of the buffer may have been filled.
Status Volume::Read(const File& file, std::uint32_t position, std::span<std::uint8_t> bytes,
                    std::uint32_t& done) {
  done = 0;
  const std::uint32_t size = file.found.entry.size;
  if (position >= size) return Status::kOk;
  bytes = bytes.first(std::min<std::size_t>(bytes.size(), size - position));
  if (!ForRuns(file.chain, position, bytes,
               [this](std::uint64_t at, std::span<std::uint8_t> part) { return storage_->Read(at, part); }))
    return Status::kReadFailed;
  done = static_cast<std::uint32_t>(bytes.size());
  return Status::kOk;
}

// The search goes on from the cluster after the last one given out and wraps to 2, trying each
// data cluster at most once. Only the FAT in memory changes.
std::optional<std::uint16_t> Volume::Allocate() {
  if (free_clusters_ == 0) return std::nullopt;
  const std::uint32_t max = fat_.max_cluster();
  for (std::uint32_t tried = 0, cluster = next_free_; tried < layout_.cluster_count; ++tried) {
    if (cluster > max) cluster = 2;
    if (fat_.Get(cluster) == 0) {
      // Marked as an end at once, so the cluster is no longer free and forms a complete chain of
      // one before anything links to it.
      fat_.Set(cluster, fat_.end_mark());
      --free_clusters_;
      next_free_ = cluster + 1;
      return static_cast<std::uint16_t>(cluster);
    }
    ++cluster;
  }
  return std::nullopt;
}

// Clusters already free are skipped, so a chain that loops and lists a cluster twice does not
// count it twice.
void Volume::Free(std::uint16_t cluster) {
  if (!fat_.IsData(cluster) || fat_.Get(cluster) == 0) return;
  fat_.Set(cluster, 0);
  ++free_clusters_;
}

// Lengthens the chain to cover end bytes: 1300 bytes in 512-byte clusters make three. When the
// volume fills up it stops without a report, so callers work out from the chain's length how far
// they can go.
void Volume::Grow(File& file, std::uint64_t end) {
  const std::uint64_t needed = (end + layout_.cluster_bytes - 1) / layout_.cluster_bytes;
  while (file.chain.size() < needed) {
    const std::optional<std::uint16_t> cluster = Allocate();
    if (!cluster) return;
    if (file.chain.empty()) {
      file.found.entry.first_cluster = *cluster;
    } else {
      fat_.Set(file.chain.back(), *cluster);
    }
    file.chain.push_back(*cluster);
  }
}

// Writes the dirty range to each copy of the FAT. It is marked clean only after the last copy, so
// a failure leaves it to be written again.
Status Volume::SyncFat() {
  const std::size_t begin = fat_.dirty_begin();
  const std::size_t fat_bytes = std::size_t{bpb_.sectors_per_fat} * bpb_.bytes_per_sector;
  // FatTable may pad its bytes beyond the FAT on storage; without this limit the padding could
  // overwrite what follows.
  const std::size_t end = std::min(fat_.dirty_end(), fat_bytes);
  if (begin >= end) return Status::kOk;
  for (std::uint32_t copy = 0; copy < bpb_.fat_count; ++copy) {
    const std::uint64_t at = SectorOffset(layout_.fat_start + std::uint64_t{copy} * bpb_.sectors_per_fat);
    if (!storage_->Write(at + begin, fat_.bytes().subspan(begin, end - begin))) return Status::kWriteFailed;
  }
  fat_.MarkClean();
  return Status::kOk;
}

// The chain has to reach up to to already. The buffer is at most kZeroChunk bytes and is used
// again for each piece, so a large gap does not need a large buffer.
Status Volume::WriteZeros(const File& file, std::uint64_t from, std::uint64_t to) {
  const std::vector<std::uint8_t> zeros(
      static_cast<std::size_t>(std::min<std::uint64_t>(kZeroChunk, to - from)), 0);
  for (std::uint64_t at = from; at < to; at += zeros.size()) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), to - at));
    if (!ForRuns(file.chain, at, std::span(zeros).first(count),
                 [this](std::uint64_t where, std::span<const std::uint8_t> part) {
                   return storage_->Write(where, part);
                 }))
      return Status::kWriteFailed;
  }
  return Status::kOk;
}

// On a full volume only the part that fits is written, and the status is still kOk: done tells how
// much. With two 512-byte clusters and none free, 100 bytes at position 1000 give done = 24.
Status Volume::Write(File& file, std::uint32_t position, std::span<const std::uint8_t> bytes,
                     std::uint32_t& done) {
  done = 0;
  if (bytes.empty()) return Status::kOk;
  const std::uint64_t end = std::uint64_t{position} + bytes.size();
  Grow(file, end);
  const std::uint64_t reachable =
      std::min<std::uint64_t>(end, std::uint64_t{file.chain.size()} * layout_.cluster_bytes);
  DirectoryEntry& entry = file.found.entry;
  if (reachable > position) {
    // A write beyond the end leaves a gap, which is cleared so that old contents of the clusters
    // do not show up in the file.
    if (position > entry.size) {
      if (const Status status = WriteZeros(file, entry.size, position); status != Status::kOk) return status;
    }
    const auto count = static_cast<std::size_t>(reachable - position);
    if (!ForRuns(file.chain, position, bytes.first(count),
                 [this](std::uint64_t at, std::span<const std::uint8_t> part) {
                   return storage_->Write(at, part);
                 }))
      return Status::kWriteFailed;
    done = static_cast<std::uint32_t>(count);
  }
  entry.size =
      static_cast<std::uint32_t>(std::max<std::uint64_t>(entry.size, position + std::uint64_t{done}));
  return Status::kOk;
}

// Growing clears the new bytes and, on a full volume, settles for the size that was reached, so
// the caller has to look at the entry's size. Shrinking cuts the chain after the last cluster
// still needed.
Status Volume::Resize(File& file, std::uint32_t size) {
  DirectoryEntry& entry = file.found.entry;
  if (size > entry.size) {
    Grow(file, size);
    const std::uint64_t reachable =
        std::min<std::uint64_t>(size, std::uint64_t{file.chain.size()} * layout_.cluster_bytes);
    if (const Status status = WriteZeros(file, entry.size, reachable); status != Status::kOk) return status;
    entry.size = static_cast<std::uint32_t>(reachable);
    return Rewrite(file.found);
  }
  const std::size_t keep = (std::size_t{size} + layout_.cluster_bytes - 1) / layout_.cluster_bytes;
  entry.size = size;
  // An empty file owns no cluster, and its entry says so with first cluster 0.
  if (keep == 0) entry.first_cluster = 0;
  // The entry lets go of the clusters before they are freed.
  if (const Status status = RewriteNow(file.found); status != Status::kOk) return status;
  if (keep < file.chain.size()) {
    // The last cluster kept still links to the first one freed, so it becomes the new end.
    if (keep > 0) fat_.Set(file.chain[keep - 1], fat_.end_mark());
    for (std::size_t i = keep; i < file.chain.size(); ++i) Free(file.chain[i]);
    file.chain.resize(keep);
  }
  return SyncFat();
}

// Stores a changed entry in the slot it came from. When writes are gathered, a change that leaves
// the name alone waits in the cache; a rename goes through RewriteNow, which also deals with the
// long-name parts.
Status Volume::Rewrite(const Found& found) {
  if (writes_ == MetadataWrites::kImmediate) return RewriteNow(found);
  DirectoryData* data = nullptr;
  if (const Status status = Directory(found.directory, data); status != Status::kOk) return status;
  if (std::size_t{found.index} * kEntrySize >= data->bytes.size()) return Status::kDamaged;
  const auto bytes = SlotBytes(data->bytes, found.index);
  if (Renames(found.entry, bytes)) return RewriteNow(found);
  std::array<std::uint8_t, kEntrySize> encoded{};
  EncodeEntry(found.entry, encoded);
  // An unchanged entry marks no sector and does not count towards the next flush.
  if (std::equal(encoded.begin(), encoded.end(), bytes.begin())) return Status::kOk;
  ChangeSlot(*data, found.index, [&](auto slot) { std::copy(encoded.begin(), encoded.end(), slot.begin()); });
  return StoreSlot(found.directory, *data, found.index);
}

// Flushes what is gathered and then writes this slot directly in both modes, which lets Resize
// count on the entry being stored before it frees clusters.
Status Volume::RewriteNow(const Found& found) {
  // The entry may hold clusters that are so far allocated in memory only.
  if (const Status status = Flush(); status != Status::kOk) return status;
  DirectoryData* data = nullptr;
  if (const Status status = Directory(found.directory, data); status != Status::kOk) return status;
  if (std::size_t{found.index} * kEntrySize >= data->bytes.size()) return Status::kDamaged;
  const auto bytes = SlotBytes(data->bytes, found.index);
  // Long-name parts before a renamed entry would name it wrongly: they go.
  if (Renames(found.entry, bytes)) {
    // The parts lie directly before their entry, so the walk goes back until a slot of another
    // kind or the start of the directory.
    for (std::uint32_t index = found.index;
         index > 0 && SlotKind(SlotBytes(data->bytes, index - 1)) == Slot::kLongName; --index) {
      ChangeSlot(*data, index - 1, [](auto slot) { slot[0] = kDeleted; });
      if (const Status status = WriteSlot(found.directory, *data, index - 1); status != Status::kOk)
        return status;
    }
  }
  ChangeSlot(*data, found.index, [&](auto slot) { EncodeEntry(found.entry, slot); });
  return WriteSlot(found.directory, *data, found.index);
}

// Puts the entry into the first free slot or onto the end mark, and returns its place in found.
// The root has a fixed size and reports kDirectoryFull, while a subdirectory grows by one cluster
// and reports kFull when there is none.
Status Volume::Add(DirectoryRef directory, const DirectoryEntry& entry, Found& found) {
  DirectoryData* data = nullptr;
  if (const Status status = Directory(directory, data); status != Status::kOk) return status;
  auto count = static_cast<std::uint32_t>(data->bytes.size() / kEntrySize);
  std::uint32_t index = data->free_from;
  while (index < count) {
    const Slot kind = SlotKind(SlotBytes(data->bytes, index));
    if (kind == Slot::kFree || kind == Slot::kEnd) break;
    ++index;
  }
  // The slots passed over are in use, so the next Add need not look at them again.
  data->free_from = index;
  if (index == count) {
    if (directory.cluster == 0) return Status::kDirectoryFull;
    // A subdirectory grows by a cleared cluster, linked in before any entry is written to it.
    const std::optional<std::uint16_t> cluster = Allocate();
    if (!cluster) return Status::kFull;
    // Old contents of the cluster would read as entries once it is linked in.
    const std::vector<std::uint8_t> zeros(layout_.cluster_bytes, 0);
    if (!storage_->Write(ClusterOffset(*cluster), zeros)) return Status::kWriteFailed;
    fat_.Set(data->clusters.back(), *cluster);
    if (const Status status = StoreFat(); status != Status::kOk) return status;
    // clusters and bytes grow together, since WriteSlot finds a slot's cluster by its position in
    // bytes.
    data->clusters.push_back(*cluster);
    data->bytes.resize(data->bytes.size() + zeros.size(), 0);
    count = static_cast<std::uint32_t>(data->bytes.size() / kEntrySize);
  }
  // The entry may start a chain allocated only in memory, so in immediate mode the FAT is stored
  // before the slot.
  if (const Status status = StoreFat(); status != Status::kOk) return status;
  ChangeSlot(*data, index, [&](auto slot) { EncodeEntry(entry, slot); });
  if (const Status status = StoreSlot(directory, *data, index); status != Status::kOk) return status;
  found = Found{entry, directory, index};
  return Status::kOk;
}

// With free_clusters false the data stays allocated, for an entry whose chain lives on under
// another one.
Status Volume::Remove(const Found& found, bool free_clusters) {
  // A removal is written at once, after what is gathered, so that the storage sees the changes in
  // the order they were made.
  if (const Status status = Flush(); status != Status::kOk) return status;
  DirectoryData* data = nullptr;
  if (const Status status = Directory(found.directory, data); status != Status::kOk) return status;
  if (std::size_t{found.index} * kEntrySize >= data->bytes.size()) return Status::kDamaged;
  // Goes backwards from the entry itself through the long-name parts before it, and stops at the
  // first slot of another kind.
  for (std::uint32_t index = found.index + 1; index > 0; --index) {
    const auto bytes = SlotBytes(data->bytes, index - 1);
    if (index - 1 != found.index && SlotKind(bytes) != Slot::kLongName) break;
    ChangeSlot(*data, index - 1, [](auto slot) { slot[0] = kDeleted; });
    if (const Status status = WriteSlot(found.directory, *data, index - 1); status != Status::kOk)
      return status;
  }
  // The cluster number may later belong to a new directory, and Directory would then answer with
  // the old contents.
  if (found.entry.directory()) directories_.erase(found.entry.first_cluster);
  return free_clusters ? FreeChain(found.entry.first_cluster) : Status::kOk;
}

// A damaged chain is freed as far as it could be followed, and the damage is reported after the
// FAT has been written. A first cluster of 0 frees nothing.
Status Volume::FreeChain(std::uint16_t first) {
  // Entries gathered in memory are written before their clusters can be taken again.
  if (const Status status = Flush(); status != Status::kOk) return status;
  std::vector<std::uint16_t> chain;
  const Status chained = Chain(first, chain);
  for (const std::uint16_t cluster : chain) Free(cluster);
  if (const Status status = SyncFat(); status != Status::kOk) return status;
  return chained;
}

// Builds the new directory from the inside out: its cluster with the two dot entries, then the
// FAT, then the entry in the parent. The parent thus does not name a cluster that has yet to be
// filled.
Status Volume::MakeDirectory(DirectoryRef parent, const DirectoryEntry& entry, Found& found) {
  const std::optional<std::uint16_t> cluster = Allocate();
  if (!cluster) return Status::kFull;
  DirectoryData data;
  data.clusters.push_back(*cluster);
  data.bytes.assign(layout_.cluster_bytes, 0);
  // Taken from the new entry so that both dot entries carry its time and date.
  DirectoryEntry dot = entry;
  dot.name = *PackName(".");
  dot.attributes = kDirectoryAttribute;
  dot.first_cluster = *cluster;
  dot.size = 0;
  EncodeEntry(dot, SlotBytes(data.bytes, 0));
  dot.name = *PackName("..");
  // For a directory in the root this is 0, the number by which DirectoryRef also means the root.
  dot.first_cluster = parent.cluster;
  EncodeEntry(dot, SlotBytes(data.bytes, 1));
  if (!storage_->Write(ClusterOffset(*cluster), data.bytes)) {
    // The FAT with this cluster has not been stored yet, so giving it back in memory is enough.
    Free(*cluster);
    return Status::kWriteFailed;
  }
  if (const Status status = StoreFat(); status != Status::kOk) return status;
  DirectoryEntry added = entry;
  added.attributes |= kDirectoryAttribute;
  added.first_cluster = *cluster;
  added.size = 0;
  if (const Status status = Add(parent, added, found); status != Status::kOk) {
    // By now the FAT may show the cluster as taken on storage, so the release is written as well.
    Free(*cluster);
    SyncFat();
    return status;
  }
  // Cached only once the parent has its entry; a first look into the directory then needs no read.
  directories_.emplace(*cluster, std::move(data));
  return Status::kOk;
}

Status Volume::IsEmpty(DirectoryRef directory, bool& empty) {
  std::vector<Found> entries;
  if (const Status status = List(directory, entries); status != Status::kOk) return status;
  // PackName gives no form to other names that begin with a dot, so the first character is enough
  // to tell "." and "..". A label counts as content.
  empty = std::all_of(entries.begin(), entries.end(),
                      [](const Found& found) { return found.entry.name[0] == '.'; });
  return Status::kOk;
}

}  // namespace platform::fat
