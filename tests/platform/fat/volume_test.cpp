/*
 * Drives a FAT volume over an in-memory 360 KB floppy image and checks both what it stores and the
 * order in which it writes. RecordingStorage notes every write by area, and VolumeTest formats and
 * opens a volume on it for each test. Results are read through the volume under test or through a
 * second one opened on the same storage, which knows only what was really written. Later fixtures
 * hold metadata back until a flush, or replay the recorded writes up to each possible stop.
 */
#include "platform/fat/volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/fat/memory_storage.h"

namespace platform::fat {
namespace {

// Where each write lands, for checking the order of a change.
enum class Area { kBoot, kFat, kRoot, kData };

// Passes everything on to memory and records each write in two ways: writes names the area it
// begins in, log keeps the offset and a copy of the bytes so that it can be replayed. The two are
// cleared separately, so clearing writes does not shorten log.
class RecordingStorage final : public Storage {
 public:
  RecordingStorage(std::size_t size, const Layout& layout)
      : memory_(std::vector<std::uint8_t>(size)), layout_(layout) {}
  bool Read(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    return memory_.Read(offset, bytes);
  }
  bool Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    // Only the first sector decides the area. The layout is that of a volume starting at offset 0,
    // so the fixture must format and open it there for the areas to be right.
    const std::uint64_t sector = offset / kSectorSize;
    writes.push_back(sector < layout_.fat_start    ? Area::kBoot
                     : sector < layout_.root_start ? Area::kFat
                     : sector < layout_.data_start ? Area::kRoot
                                                   : Area::kData);
    log.push_back({offset, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return memory_.Write(offset, bytes);
  }
  // Changes made through this reach the image without being recorded, and an open Volume is not
  // told of them.
  std::vector<std::uint8_t>& bytes() { return memory_.bytes(); }
  std::vector<Area> writes;
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> log;  // every write, in order

 private:
  MemoryStorage memory_;
  Layout layout_;
};

// A view, not a copy: the string has to live until the call that uses it is over, which a
// temporary inside the same expression does.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Makes an entry with the archive bit set and nothing else but its name. The name must be a valid
// 8.3 one, because the packed result is used unchecked.
DirectoryEntry Named(const char* name) {
  DirectoryEntry entry;
  entry.name = *PackName(name);
  entry.attributes = 0x20;
  return entry;
}

class VolumeTest : public ::testing::Test {
 protected:
  // The storage needs the block's layout, so bpb_ must stay declared before storage_: members are
  // initialised in the order they are declared.
  VolumeTest() : bpb_(*StandardFloppy(360)), storage_(360 * 1024, *LayoutOf(bpb_)) {
    EXPECT_EQ(Volume::Format(storage_, 0, bpb_), Status::kOk);
    EXPECT_EQ(Volume::Open(storage_, 0, volume_), Status::kOk);
    // Drops what formatting wrote, so that tests see only their own writes. log keeps those
    // entries until a test clears it.
    storage_.writes.clear();
  }

  File NewFile(DirectoryRef directory, const char* name, const std::string& content) {
    Found found;
    EXPECT_EQ(volume_->Add(directory, Named(name), found), Status::kOk);
    File file;
    EXPECT_EQ(volume_->Open(found, file), Status::kOk);
    std::uint32_t done = 0;
    EXPECT_EQ(volume_->Write(file, 0, Bytes(content), done), Status::kOk);
    EXPECT_EQ(done, content.size());
    // Write puts only the data out and updates the entry held in file. This call stores that
    // entry; without it the directory would go on showing the file as Add left it. file.found is
    // passed because the earlier found does not follow the write.
    EXPECT_EQ(volume_->Rewrite(file.found), Status::kOk);
    return file;
  }

  // Reads a whole file by way of a fresh search and open. A missing file and a broken chain come
  // back as marker texts, so one comparison covers all three results. A short read shows as
  // shorter text.
  std::string Content(DirectoryRef directory, const char* name) {
    std::optional<Found> found;
    EXPECT_EQ(volume_->Find(directory, *PackName(name), found), Status::kOk);
    if (!found) return "<none>";
    File file;
    if (volume_->Open(*found, file) != Status::kOk) return "<damaged>";
    std::string bytes(found->entry.size, '\0');
    std::uint32_t done = 0;
    volume_->Read(file, 0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), done);
    return bytes.substr(0, done);
  }

  Bpb bpb_;
  RecordingStorage storage_;
  std::optional<Volume> volume_;
};

TEST_F(VolumeTest, AFileGoesDataThenFatThenEntry) {
  Found found;
  ASSERT_EQ(volume_->Add(DirectoryRef{}, Named("NEW.DAT"), found), Status::kOk);
  File file;
  ASSERT_EQ(volume_->Open(found, file), Status::kOk);
  // Adding the entry already wrote to the directory, which is not part of the order checked here.
  storage_.writes.clear();
  std::uint32_t done = 0;
  ASSERT_EQ(volume_->Write(file, 0, Bytes(std::string(5000, 'x')), done), Status::kOk);
  // 5000 bytes take five clusters, 5120 bytes in all, so these 100 still fit in the fifth and no
  // cluster is added.
  ASSERT_EQ(volume_->Write(file, 5000, Bytes(std::string(100, 'y')), done), Status::kOk);
  // Five clusters of 1 KB, neighbours, go in one write; the last bytes in another.
  EXPECT_EQ(storage_.writes, (std::vector<Area>{Area::kData, Area::kData}));
  // Then, as the file is closed, the two FAT copies and the entry.
  ASSERT_EQ(volume_->Rewrite(file.found), Status::kOk);
  // With the entry last, a stop on the way leaves at worst clusters that no entry uses, and never
  // an entry that points to clusters still marked free.
  EXPECT_EQ(storage_.writes,
            (std::vector<Area>{Area::kData, Area::kData, Area::kFat, Area::kFat, Area::kRoot}));
  EXPECT_EQ(Content(DirectoryRef{}, "NEW.DAT"), std::string(5000, 'x') + std::string(100, 'y'));
}

TEST_F(VolumeTest, ACutFileLetsGoOfItsClustersBeforeTheyAreFreed) {
  File file = NewFile(DirectoryRef{}, "CUT.DAT", std::string(5000, 'x'));
  storage_.writes.clear();
  const std::uint32_t free_before = volume_->free_clusters();
  ASSERT_EQ(volume_->Resize(file, 100), Status::kOk);
  // The reverse of writing: the shorter entry goes out first, so that no stored entry ever counts
  // on clusters the FAT already calls free.
  EXPECT_EQ(storage_.writes, (std::vector<Area>{Area::kRoot, Area::kFat, Area::kFat}));
  // Five clusters held 5000 bytes, and one is enough for 100, so four come back.
  EXPECT_EQ(volume_->free_clusters(), free_before + 4);
  EXPECT_EQ(Content(DirectoryRef{}, "CUT.DAT"), std::string(100, 'x'));
  storage_.writes.clear();
  // The flag says whether the clusters are freed too. With false only the entry goes, as a move to
  // another folder needs.
  ASSERT_EQ(volume_->Remove(file.found, true), Status::kOk);
  EXPECT_EQ(storage_.writes, (std::vector<Area>{Area::kRoot, Area::kFat, Area::kFat}));
  EXPECT_EQ(Content(DirectoryRef{}, "CUT.DAT"), "<none>");
}

TEST_F(VolumeTest, SubdirectoriesGrowByClearedClusters) {
  Found folder;
  ASSERT_EQ(volume_->MakeDirectory(DirectoryRef{}, Named("SUB"), folder), Status::kOk);
  // A subdirectory is named by its first cluster, and a default DirectoryRef stands for the root.
  const DirectoryRef sub{folder.entry.first_cluster};
  // A 1 KB cluster holds 32 entries, "." and ".." among them.
  for (int i = 0; i < 70; ++i) NewFile(sub, ("F" + std::to_string(i)).c_str(), std::to_string(i));
  for (int i = 0; i < 70; i += 13)
    EXPECT_EQ(Content(sub, ("F" + std::to_string(i)).c_str()), std::to_string(i));
  std::vector<Found> entries;
  ASSERT_EQ(volume_->List(sub, entries), Status::kOk);
  // The 70 files and the two dot entries need three clusters of 32, so the folder had to grow
  // twice.
  EXPECT_EQ(entries.size(), 72u);
  EXPECT_EQ(UnpackName(entries[1].entry.name), "..");
  EXPECT_EQ(entries[1].entry.first_cluster, 0);  // the root
  bool empty = true;
  ASSERT_EQ(volume_->IsEmpty(sub, empty), Status::kOk);
  EXPECT_FALSE(empty);
  // The same again from the image alone: nothing was only in the caches.
  std::optional<Volume> reopened;
  ASSERT_EQ(Volume::Open(storage_, 0, reopened), Status::kOk);
  // Content reads through volume_, so the fresh volume takes its place. The old one moves to
  // reopened and supplies the free count kept while working, to compare with the one counted from
  // the image.
  volume_.swap(reopened);
  EXPECT_EQ(Content(sub, "F69"), "69");
  EXPECT_EQ(volume_->free_clusters(), reopened->free_clusters());
}

TEST_F(VolumeTest, AWritePastTheEndFillsTheGapWithZeros) {
  File file = NewFile(DirectoryRef{}, "GAP.DAT", "ab");
  std::uint32_t done = 0;
  // Two bytes are there and the next goes to offset 3000, so 2998 bytes lie between. The file
  // grows from one cluster to three, and whatever the new clusters held before must not show.
  ASSERT_EQ(volume_->Write(file, 3000, Bytes("z"), done), Status::kOk);
  ASSERT_EQ(volume_->Rewrite(file.found), Status::kOk);
  EXPECT_EQ(Content(DirectoryRef{}, "GAP.DAT"), "ab" + std::string(2998, '\0') + "z");
}

TEST_F(VolumeTest, BrokenChainsAreDamageNeverFollowed) {
  File file = NewFile(DirectoryRef{}, "LOOP.DAT", std::string(3000, 'l'));
  // 3000 bytes give three clusters. Each case changes the link of the middle one, so the chain
  // starts well and goes wrong on the way.
  ASSERT_EQ(file.chain.size(), 3u);
  const std::uint32_t fat_at = LayoutOf(bpb_)->fat_start * kSectorSize;
  const struct Case {
    const char* what;
    std::uint16_t value;
  } cases[] = {{"a loop", file.chain[0]},
               {"past the last cluster", 0xF00},
               {"a free cluster", 0},
               {"a bad cluster", 0xFF7}};
  for (const Case& broken : cases) {
    SCOPED_TRACE(broken.what);
    // The first FAT copy is the one read: the second cannot hide the damage.
    std::vector<std::uint8_t>& bytes = storage_.bytes();
    const std::size_t fat_bytes = std::size_t{bpb_.sectors_per_fat} * kSectorSize;
    FatTable fat(std::vector<std::uint8_t>(bytes.begin() + fat_at, bytes.begin() + fat_at + fat_bytes), 12,
                 LayoutOf(bpb_)->cluster_count);
    // Each round overwrites the same entry, so the previous damage needs no repair first. F00h is
    // 3840, while this disk has 354 clusters.
    fat.Set(file.chain[1], broken.value);
    std::copy_n(fat.bytes().begin(), fat_bytes, bytes.begin() + fat_at);
    std::optional<Volume> reopened;
    // The volume itself still opens; the damage is reported only when the file whose chain it is
    // gets opened.
    ASSERT_EQ(Volume::Open(storage_, 0, reopened), Status::kOk);
    File again;
    EXPECT_EQ(reopened->Open(file.found, again), Status::kDamaged);
  }
}

// A directory as other systems leave them (a label, lower-case and doubled names, a long-name part,
// a deleted slot, an entry left behind the end mark), then entries added, removed and renamed: a
// search finds, after every change, what reading the directory from its start finds.
TEST_F(VolumeTest, FindAgreesWithAReadingFromTheStartThroughAnyChange) {
  // Writes a root slot straight into the image, past the volume. The stored name must have at
  // least 11 bytes, padding included, because that many are copied whatever its length.
  const auto put = [&](std::uint32_t slot, std::string_view stored, std::uint8_t attributes) {
    DirectoryEntry entry;
    std::copy_n(stored.begin(), entry.name.size(), entry.name.begin());
    entry.attributes = attributes;
    const std::size_t at = std::size_t{LayoutOf(bpb_)->root_start} * kSectorSize + slot * kEntrySize;
    EncodeEntry(entry, std::span<std::uint8_t, kEntrySize>(storage_.bytes().data() + at, kEntrySize));
  };
  put(0, "MYDISK     ", 0x08);
  put(1, "readme  txt", 0x20);
  put(2, "DUP     TXT", 0x20);
  put(3, "DUP     TXT", 0x01);
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes inside the name; built from a plain literal, the view would
  // end at the first of them.
  put(4, "\x41L\0O\0N\0G\0\0\0"sv, kLongNamePart);
  put(5, "LONG    TXT", 0x20);
  put(6, "\xE5GONE   TXT", 0x20);
  put(8, "STALE   TXT", 0x20);  // behind the end mark of slot 7
  // The slots were written behind the volume's back, so it is opened again to read them.
  ASSERT_EQ(Volume::Open(storage_, 0, volume_), Status::kOk);

  // MYDISK is at first only the label, which a search must not return, until a step adds a file of
  // that name.
  const std::vector<std::string> names = {"README.TXT", "DUP.TXT",  "LONG.TXT", "STALE.TXT",
                                          "MYDISK",     "GONE.TXT", "A.TXT",    "B.TXT",
                                          "C.TXT",      "D.TXT",    "E.TXT"};
  // Compares Find with a plain search of the listing for every name, by slot index, so that of two
  // equal names the first must be found. An ASSERT that fails in here leaves only this lambda, and
  // the steps after it still run.
  const auto check = [&](const std::string& step) {
    std::vector<Found> listed;
    ASSERT_EQ(volume_->List(DirectoryRef{}, listed), Status::kOk);
    for (const std::string& name : names) {
      const PackedName wanted = *PackName(name);
      // Labels are skipped, and the stored byte is upper-cased before comparing, so the lower-case
      // readme counts as README.TXT.
      const auto first = std::find_if(listed.begin(), listed.end(), [&](const Found& found) {
        return !found.entry.label() &&
               std::equal(wanted.begin(), wanted.end(), found.entry.name.begin(),
                          [](std::uint8_t a, std::uint8_t b) { return a == std::toupper(b); });
      });
      std::optional<Found> found;
      ASSERT_EQ(volume_->Find(DirectoryRef{}, wanted, found), Status::kOk);
      ASSERT_EQ(found.has_value(), first != listed.end()) << step << ": " << name;
      if (found) {
        EXPECT_EQ(found->index, first->index) << step << ": " << name;
      }
    }
  };
  check("as found");
  std::uint32_t state = 7;
  for (int step = 0; step < 300; ++step) {
    // Unsigned overflow wraps, so the fixed start gives the same steps on every run. The picks use
    // higher bits because the lowest ones of such a generator repeat quickly.
    state = state * 1103515245u + 12345u;
    const std::string& name = names[(state >> 8) % names.size()];
    const std::string& other = names[(state >> 16) % names.size()];
    std::optional<Found> found;
    ASSERT_EQ(volume_->Find(DirectoryRef{}, *PackName(name), found), Status::kOk);
    std::string what;
    if (!found) {
      what = "add " + name;
      Found added;
      ASSERT_EQ(volume_->Add(DirectoryRef{}, Named(name.c_str()), added), Status::kOk);
    } else if (state % 3 == 0) {
      what = "rename " + name + " to " + other;
      // The new name may be in use already, or be the same one. Rewrite does not mind, and the
      // doubles this makes are what the check by index is for.
      found->entry.name = *PackName(other);
      ASSERT_EQ(volume_->Rewrite(*found), Status::kOk);
    } else {
      what = "remove " + name;
      ASSERT_EQ(volume_->Remove(*found, true), Status::kOk);
    }
    check(std::to_string(step) + " " + what);
  }
}

// The same volume, reopened with its metadata gathered.
class GatheredVolumeTest : public VolumeTest {
 protected:
  GatheredVolumeTest() {
    // The base constructor has formatted the disk and opened it with the default way of writing.
    // This replaces that volume with a gathering one on the same storage.
    EXPECT_EQ(Volume::Open(storage_, 0, volume_, MetadataWrites::kGathered), Status::kOk);
    storage_.writes.clear();
  }

  // What a run stopped now would leave: the storage alone, opened afresh.
  std::optional<Found> FoundOnStorage(const char* name) {
    std::optional<Volume> stored;
    EXPECT_EQ(Volume::Open(storage_, 0, stored), Status::kOk);
    std::optional<Found> found;
    EXPECT_EQ(stored->Find(DirectoryRef{}, *PackName(name), found), Status::kOk);
    return found;
  }
};

TEST_F(GatheredVolumeTest, EntriesAndTheFatWaitUntilFlushThenGoFatFirst) {
  const std::uint32_t free_before = volume_->free_clusters();
  NewFile(DirectoryRef{}, "NEW.DAT", std::string(3000, 'n'));
  // Only the contents have gone out. The entry and the FAT exist in the volume alone, so Content
  // finds the file while a fresh volume on the same storage does not.
  EXPECT_EQ(storage_.writes, (std::vector<Area>{Area::kData}));
  EXPECT_EQ(Content(DirectoryRef{}, "NEW.DAT"), std::string(3000, 'n'));
  EXPECT_FALSE(FoundOnStorage("NEW.DAT"));
  ASSERT_EQ(volume_->Flush(), Status::kOk);
  // Both FAT copies go before the root entry, so a stop in between cannot leave an entry whose
  // chain is not stored yet.
  EXPECT_EQ(storage_.writes, (std::vector<Area>{Area::kData, Area::kFat, Area::kFat, Area::kRoot}));
  const std::optional<Found> stored = FoundOnStorage("NEW.DAT");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->entry.size, 3000u);
  std::optional<Volume> reopened;
  ASSERT_EQ(Volume::Open(storage_, 0, reopened), Status::kOk);
  // 3000 bytes take three clusters of 1 KB.
  EXPECT_EQ(reopened->free_clusters(), free_before - 3);
  // Nothing left to write: a second flush writes nothing.
  storage_.writes.clear();
  ASSERT_EQ(volume_->Flush(), Status::kOk);
  EXPECT_TRUE(storage_.writes.empty());
}

TEST_F(GatheredVolumeTest, WhatWaitsIsWrittenBeforeARemovalOrACut) {
  File old = NewFile(DirectoryRef{}, "OLD.DAT", std::string(2500, 'o'));
  // Stores OLD.DAT completely, so that the only thing waiting in each round is that round's new
  // file.
  ASSERT_EQ(volume_->Flush(), Status::kOk);
  const struct Case {
    const char* what;
    // The cases run in this order on one file: first the cut to 10 bytes, which keeps one cluster,
    // then the removal, which frees that one.
    std::function<Status(File&)> change;
    std::vector<Area> writes;  // after the waiting file's FAT and entry
  } cases[] = {
      {"a cut", [&](File& file) { return volume_->Resize(file, 10); }, {Area::kRoot, Area::kFat, Area::kFat}},
      {"a removal",
       [&](File& file) { return volume_->Remove(file.found, true); },
       {Area::kRoot, Area::kFat, Area::kFat}},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string waiting = "WAIT" + std::to_string(round++) + ".DAT";
    NewFile(DirectoryRef{}, waiting.c_str(), "waits");
    storage_.writes.clear();
    ASSERT_EQ(c.change(old), Status::kOk);
    // First come the waiting changes, FAT before entry, then the cut or removal with its entry
    // before the FAT. The two orders cannot be merged, which is why everything waiting has to go
    // out first.
    std::vector<Area> expected = {Area::kFat, Area::kFat, Area::kRoot};
    expected.insert(expected.end(), c.writes.begin(), c.writes.end());
    EXPECT_EQ(storage_.writes, expected);
    EXPECT_TRUE(FoundOnStorage(waiting.c_str()));
  }
  EXPECT_FALSE(FoundOnStorage("OLD.DAT"));
}

TEST_F(GatheredVolumeTest, ChangesAreWrittenOnceEnoughHaveGathered) {
  Found folder;
  ASSERT_EQ(volume_->MakeDirectory(DirectoryRef{}, Named("SUB"), folder), Status::kOk);
  const DirectoryRef sub{folder.entry.first_cluster};
  // Counts writes to the FAT and the root only. The entries of SUB lie in the data area, so
  // writing them does not count here.
  const auto metadata_writes = [&] {
    return std::count_if(storage_.writes.begin(), storage_.writes.end(),
                         [](Area area) { return area != Area::kData; });
  };
  // The folder's own entry is the first change; every new entry another.
  for (std::uint32_t i = 2; i < kGatheredChanges; ++i) {
    Found added;
    ASSERT_EQ(volume_->Add(sub, Named(("E" + std::to_string(i)).c_str()), added), Status::kOk);
  }
  EXPECT_EQ(metadata_writes(), 0);
  Found added;
  ASSERT_EQ(volume_->Add(sub, Named("LAST"), added), Status::kOk);
  EXPECT_GT(metadata_writes(), 0);
  std::optional<Volume> reopened;
  ASSERT_EQ(Volume::Open(storage_, 0, reopened), Status::kOk);
  std::vector<Found> entries;
  ASSERT_EQ(reopened->List(sub, entries), Status::kOk);
  // The loop's kGatheredChanges - 2 files, LAST and the two dot entries add up to kGatheredChanges
  // + 1.
  EXPECT_EQ(entries.size(), std::size_t{kGatheredChanges} + 1);  // with "." and ".."
}

// Files, a folder, a removal, a cut, a rename and a move, with either way of writing metadata;
// the storage as a stop before each of its writes would leave it must hold only whole chains, no
// cluster in two of them, and no file that is not a beginning of what was written to it.
class StoppedVolumeTest : public VolumeTest, public ::testing::WithParamInterface<MetadataWrites> {};

TEST_P(StoppedVolumeTest, AStopBeforeAnyWriteLeavesAConsistentVolume) {
  ASSERT_EQ(Volume::Open(storage_, 0, volume_, GetParam()), Status::kOk);
  // The copy and the emptied log belong together: the first n logged writes applied to this copy
  // give the storage as it stood after n writes. Nothing may write in between.
  const std::vector<std::uint8_t> before = storage_.bytes();
  storage_.log.clear();
  // Keyed by name without the folder, so every file in this test needs a name of its own.
  std::map<std::string, std::string> written;  // the longest contents each name was given
  const auto make = [&](DirectoryRef directory, const char* name, std::string content) {
    written[name] = content;
    return NewFile(directory, name, content);
  };
  Found folder;
  ASSERT_EQ(volume_->MakeDirectory(DirectoryRef{}, Named("SUB"), folder), Status::kOk);
  const DirectoryRef sub{folder.entry.first_cluster};
  for (int i = 0; i < 40; ++i) {
    // Sizes run from 0 for F0 to below 4000, so there are files without clusters and files with up
    // to four: i = 13 gives 4043 % 4000 = 43.
    const std::string name = "F" + std::to_string(i);
    make(i % 2 == 0 ? DirectoryRef{} : sub, name.c_str(),
         std::string(std::size_t(i) * 311 % 4000, 'a' + i % 26));
  }
  File doomed = make(DirectoryRef{}, "DOOMED", std::string(5000, 'd'));
  File cut = make(sub, "CUT", std::string(6000, 'c'));
  File renamed = make(DirectoryRef{}, "OLDNAME", std::string(1500, 'r'));
  File moved = make(DirectoryRef{}, "MOVED", std::string(2500, 'm'));
  ASSERT_EQ(volume_->Remove(doomed.found, true), Status::kOk);
  ASSERT_EQ(volume_->Resize(cut, 700), Status::kOk);
  renamed.found.entry.name = *PackName("NEWNAME");
  // A stop may leave the file under either name, so both must have their contents on record.
  written["NEWNAME"] = written["OLDNAME"];
  ASSERT_EQ(volume_->Rewrite(renamed.found), Status::kOk);
  // Takes the entry away but keeps the chain, which the Add below hands to the new folder.
  // Removing first means no moment has the same clusters under two entries; a stop in between
  // loses the file instead.
  ASSERT_EQ(volume_->Remove(moved.found, false), Status::kOk);
  Found there;
  ASSERT_EQ(volume_->Add(sub, moved.found.entry, there), Status::kOk);
  // Made after clusters were freed, so it may be given some of them. A stop that still shows the
  // old owner would then find a cluster used twice.
  make(sub, "LATE", std::string(3000, 'l'));
  // With gathered metadata the last changes are still waiting; without this they would not be in
  // the log.
  ASSERT_EQ(volume_->Flush(), Status::kOk);

  // Runs up to and including the full log, so the finished storage is checked as well. Each round
  // starts again from the copy.
  for (std::size_t stop = 0; stop <= storage_.log.size(); ++stop) {
    SCOPED_TRACE("stopped before write " + std::to_string(stop));
    MemoryStorage left(before);
    for (std::size_t i = 0; i < stop; ++i) left.Write(storage_.log[i].first, storage_.log[i].second);
    std::optional<Volume> stored;
    ASSERT_EQ(Volume::Open(left, 0, stored), Status::kOk);
    // One set for the whole tree, since a cluster may belong to one file or folder only, wherever
    // that is. An insert that finds the cluster already there fails the check.
    std::set<std::uint16_t> used;
    std::vector<DirectoryRef> folders = {DirectoryRef{}};
    while (!folders.empty()) {
      const DirectoryRef directory = folders.back();
      folders.pop_back();
      std::vector<Found> entries;
      ASSERT_EQ(stored->List(directory, entries), Status::kOk);
      for (const Found& found : entries) {
        // The dot entries lead back to the folder itself and its parent; following them would
        // count clusters twice and never end.
        if (found.entry.name[0] == '.') continue;
        const std::string name = UnpackName(found.entry.name);
        File file;
        // Opening walks the chain, so a broken one fails here, for folders as well as files.
        ASSERT_EQ(stored->Open(found, file), Status::kOk) << name;
        for (const std::uint16_t cluster : file.chain) EXPECT_TRUE(used.insert(cluster).second) << name;
        if (found.entry.directory()) {
          folders.push_back(DirectoryRef{found.entry.first_cluster});
          continue;
        }
        ASSERT_TRUE(written.count(name)) << name;
        std::string bytes(found.entry.size, '\0');
        std::uint32_t done = 0;
        ASSERT_EQ(stored->Read(file, 0,
                               std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), done),
                  Status::kOk);
        // The stored size may be any the file had so far, such as 0, 6000 or 700 bytes for CUT,
        // but its bytes must be the start of what was written. A file longer than its record fails
        // too, because substr then gives less.
        EXPECT_EQ(written[name].substr(0, bytes.size()), bytes) << name;
      }
    }
  }
  // All of it at the end.
  EXPECT_EQ(Content(DirectoryRef{}, "DOOMED"), "<none>");
  EXPECT_EQ(Content(sub, "CUT"), std::string(700, 'c'));
  EXPECT_EQ(Content(DirectoryRef{}, "NEWNAME"), std::string(1500, 'r'));
  EXPECT_EQ(Content(sub, "MOVED"), std::string(2500, 'm'));
  std::optional<Volume> reopened;
  ASSERT_EQ(Volume::Open(storage_, 0, reopened), Status::kOk);
  // The checks above read through the working volume, the ones below through the one reopened from
  // storage. The free counts of the two must agree at the end.
  volume_.swap(reopened);
  EXPECT_EQ(Content(sub, "LATE"), std::string(3000, 'l'));
  EXPECT_EQ(Content(DirectoryRef{}, "MOVED"), "<none>");
  EXPECT_EQ(volume_->free_clusters(), reopened->free_clusters());
}

INSTANTIATE_TEST_SUITE_P(Writes, StoppedVolumeTest,
                         ::testing::Values(MetadataWrites::kImmediate, MetadataWrites::kGathered),
                         [](const ::testing::TestParamInfo<MetadataWrites>& info) {
                           // The text becomes the end of the test's name, so it has to be unique
                           // and made of letters, digits or underscores.
                           return info.param == MetadataWrites::kImmediate ? "Immediate" : "Gathered";
                         });

}  // namespace
}  // namespace platform::fat
