/*
 * Checks the encoders and parsers of the FAT on-disk structures without any storage: boot sector,
 * allocation table, directory entry and partition table. Most tests encode a value, look at chosen
 * bytes of the result where the layout matters, then parse it back and compare. Layout
 * expectations are worked out from the sector counts, and spoiled input has to be refused rather
 * than repaired.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/fat/boot_sector.h"
#include "platform/fat/directory_entry.h"
#include "platform/fat/fat_table.h"
#include "platform/fat/partition_table.h"

namespace platform::fat {
namespace {

TEST(BootSectorTest, StandardFloppiesRoundTripWithTheirLayouts) {
  // Clusters follow from the sectors left after data_start. For 360 KB there are 720 sectors of
  // 512 bytes, 12 of them before the data, and two to a cluster: (720 - 12) / 2 = 354. For 1440 KB
  // a cluster is one sector: 2880 - 33 = 2847.
  const struct Case {
    std::uint32_t kilobytes;
    std::uint8_t media;
    std::uint32_t clusters;
    std::uint32_t data_start;
  } cases[] = {{160, 0xFE, 313, 7},  {180, 0xFC, 351, 9},    {320, 0xFF, 315, 10},   {360, 0xFD, 354, 12},
               {720, 0xF9, 713, 14}, {1200, 0xF9, 2371, 29}, {1440, 0xF0, 2847, 33}, {2880, 0xF0, 2863, 34}};
  for (const Case& floppy : cases) {
    SCOPED_TRACE(floppy.kilobytes);
    std::optional<Bpb> bpb = StandardFloppy(floppy.kilobytes);
    ASSERT_TRUE(bpb);
    EXPECT_EQ(bpb->media, floppy.media);
    const std::optional<Layout> layout = LayoutOf(*bpb);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->cluster_count, floppy.clusters);
    EXPECT_EQ(layout->data_start, floppy.data_start);
    EXPECT_EQ(layout->fat_bits, 12);
    // The label is shorter than its 11-byte field, so the round trip also shows that the padding
    // does not come back with it.
    bpb->label = "INSTALL 1";
    bpb->serial = 0x12345678;
    const std::optional<Bpb> parsed = ParseBootSector(EncodeBootSector(*bpb));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->total_sectors, floppy.kilobytes * 2);
    EXPECT_EQ(parsed->sectors_per_fat, bpb->sectors_per_fat);
    EXPECT_EQ(parsed->root_entries, bpb->root_entries);
    EXPECT_EQ(parsed->label, "INSTALL 1");
    EXPECT_EQ(parsed->serial, 0x12345678u);
  }
  EXPECT_FALSE(StandardFloppy(1000));
}

TEST(BootSectorTest, OnlyMediaBytesOfDisksWithoutParameterBlockAreKnown) {
  EXPECT_EQ(BpbOfMedia(0xFE)->total_sectors, 320u);
  EXPECT_EQ(BpbOfMedia(0xFC)->total_sectors, 360u);
  EXPECT_EQ(BpbOfMedia(0xFF)->total_sectors, 640u);
  EXPECT_EQ(BpbOfMedia(0xFD)->total_sectors, 720u);
  EXPECT_FALSE(BpbOfMedia(0xF0));  // a 1.44 MB disk always has its parameter block
  // In the table above F9 belongs to both the 720 KB and the 1200 KB disk, so the byte alone
  // cannot tell which one is meant.
  EXPECT_FALSE(BpbOfMedia(0xF9));
}

TEST(BootSectorTest, LargeFat16VolumesUseTheLongSectorCount) {
  Bpb bpb;
  bpb.media = 0xF8;
  // 81920 sectors in fours make nearly 20480 clusters, far over the 4084 that FAT12 can have,
  // hence the 16 bits expected below. The 80 FAT sectors hold 80 * 256 = 20480 entries, enough
  // once the sectors before the data are taken off.
  bpb.sectors_per_cluster = 4;
  bpb.root_entries = 512;
  bpb.total_sectors = 81920;  // 40 MB: over the 16-bit count, a type 06h partition
  bpb.sectors_per_fat = 80;
  bpb.reserved_sectors = 4;
  const std::array<std::uint8_t, kSectorSize> sector = EncodeBootSector(bpb);
  // The old 16-bit sector count must be zero, which tells a reader to take the 32-bit one instead.
  // The shift binds tighter than the |, so this joins the low and the high byte.
  EXPECT_EQ(sector[0x13] | sector[0x14] << 8, 0);
  const std::optional<Bpb> parsed = ParseBootSector(sector);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->total_sectors, 81920u);
  EXPECT_EQ(LayoutOf(*parsed)->fat_bits, 16);
}

TEST(BootSectorTest, InconsistentParameterBlocksAreRefused) {
  const Bpb good = *StandardFloppy(1440);
  const struct Case {
    const char* what;
    // Changes one field of a fresh copy of a good 1440 KB block, so each refusal has a single
    // cause. Two FAT sectors, for example, hold 1024 * 8 / 12 = 682 entries for 2847 clusters, and
    // 20 sectors in all end before the data area would start at 33.
    void (*spoil)(Bpb&);
  } cases[] = {
      {"sector size", [](Bpb& b) { b.bytes_per_sector = 500; }},
      {"cluster size", [](Bpb& b) { b.sectors_per_cluster = 3; }},
      {"no FAT", [](Bpb& b) { b.fat_count = 0; }},
      {"FAT too small for the clusters", [](Bpb& b) { b.sectors_per_fat = 2; }},
      {"no data area", [](Bpb& b) { b.total_sectors = 20; }},
      {"no root", [](Bpb& b) { b.root_entries = 0; }},
      {"no FAT size, as FAT32 has", [](Bpb& b) { b.sectors_per_fat = 0; }},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.what);
    Bpb bpb = good;
    bad.spoil(bpb);
    EXPECT_FALSE(LayoutOf(bpb));
    // Encoding does not check the block, so the spoiled values reach the parser, which has to
    // refuse them itself.
    EXPECT_FALSE(ParseBootSector(EncodeBootSector(bpb)));
  }
}

TEST(FatTableTest, Fat12EntriesShareBytesWithoutDisturbingNeighbours) {
  FatTable fat({}, 12, 100);
  for (std::uint32_t cluster = 2; cluster < 100; ++cluster)
    fat.Set(cluster, static_cast<std::uint16_t>(0xA00 + cluster));
  // An entry takes a byte and a half. Cluster 7 shares byte 10 with cluster 6, and cluster 8
  // shares byte 13 with cluster 9, so all ones and all zeros here would spill into a neighbour if
  // the masks were wrong.
  fat.Set(7, 0xFFF);
  fat.Set(8, 0x000);
  for (std::uint32_t cluster = 2; cluster < 100; ++cluster) {
    const std::uint16_t expected = cluster == 7 ? 0xFFF : cluster == 8 ? 0x000 : 0xA00 + cluster;
    EXPECT_EQ(fat.Get(cluster), expected) << cluster;
  }
  // Cluster 2 and 3 pack into bytes 3-5.
  FatTable packed({}, 12, 10);
  // Starts the dirty range afresh, so that what is measured below comes from the two Sets alone.
  packed.MarkClean();
  packed.Set(2, 0x123);
  packed.Set(3, 0x456);
  // The even entry 123h puts 23h in byte 3 and its top digit 1 in the low half of byte 4. The odd
  // entry 456h puts its low digit 6 in the high half of byte 4, giving 61h, and 45h in byte 5.
  EXPECT_EQ(packed.bytes()[3], 0x23);
  EXPECT_EQ(packed.bytes()[4], 0x61);
  EXPECT_EQ(packed.bytes()[5], 0x45);
  EXPECT_EQ(packed.dirty_begin(), 3u);
  // The range is half-open: bytes 3, 4 and 5 changed, and 6 is the first one past them.
  EXPECT_EQ(packed.dirty_end(), 6u);
  EXPECT_TRUE(packed.IsEnd(0xFF8));
  EXPECT_FALSE(packed.IsData(0xFF7));  // a bad cluster
}

TEST(FatTableTest, Fat16EntriesAreWords) {
  FatTable fat({}, 16, 5000);
  fat.Set(4999, 0xFFF8);
  fat.Set(4998, 4999);
  EXPECT_EQ(fat.Get(4999), 0xFFF8);
  EXPECT_EQ(fat.Get(4998), 4999);
  // Words are stored low byte first: 4999 is 1387h, so 87h comes at offset 9996.
  EXPECT_EQ(fat.bytes()[4998 * 2], 4999 & 0xFF);
  EXPECT_TRUE(fat.IsEnd(0xFFF8));
  EXPECT_FALSE(fat.IsEnd(0xFF8));
  // Cluster numbers start at 2, so 5000 clusters run from 2 to 5001.
  EXPECT_TRUE(fat.IsData(5001));
  EXPECT_FALSE(fat.IsData(5002));
}

TEST(DirectoryEntryTest, NamesPackAsEightAndThree) {
  const struct Case {
    const char* name;
    const char* packed;  // empty: refused
  } cases[] = {{"README.TXT", "README  TXT"},
               {"A", "A          "},
               {"LONGNAME.C", "LONGNAMEC  "},
               {".", ".          "},
               {"..", "..         "},
               {"NINECHARS.TXT", ""},
               {"A.TEXT", ""},
               {"A.B.C", ""},
               {".TXT", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PackedName> packed = PackName(c.name);
    if (std::string_view(c.packed).empty()) {
      EXPECT_FALSE(packed);
      continue;
    }
    ASSERT_TRUE(packed);
    EXPECT_EQ(std::string(packed->begin(), packed->end()), c.packed);
    // Unpacking drops the padding and writes a dot only before an extension, so "A" comes back
    // without one, and the two dot names come back as they are.
    EXPECT_EQ(UnpackName(*packed), c.name);
  }
}

TEST(DirectoryEntryTest, EntriesRoundTripAndKeepTheirOtherFields) {
  std::array<std::uint8_t, kEntrySize> bytes{};
  DirectoryEntry entry;
  entry.name = *PackName("\xE5X.TXT");  // a first byte that means "deleted" is stored as 05h
  entry.attributes = 0x21;
  entry.time = 0x6543;
  entry.date = 0x2A21;
  entry.first_cluster = 0x1234;
  entry.size = 0x89ABCDEF;
  entry.reserved[1] = 0x55;  // a creation time a peer wrote
  // The first byte E5h would mark the slot as deleted, so it is swapped for 05h on the way out and
  // swapped back by ParseEntry. The reserved bytes are carried along untouched.
  EncodeEntry(entry, bytes);
  EXPECT_EQ(bytes[0], 0x05);
  EXPECT_EQ(SlotKind(bytes), Slot::kInUse);
  // Numbers are stored low byte first: byte 26 is the low half of cluster 1234h, and byte 31, the
  // last of the entry, is the top byte of the size.
  EXPECT_EQ(bytes[26], 0x34);
  EXPECT_EQ(bytes[31], 0x89);
  const DirectoryEntry parsed = ParseEntry(bytes);
  EXPECT_EQ(parsed.name, entry.name);
  EXPECT_EQ(parsed.size, entry.size);
  EXPECT_EQ(parsed.reserved, entry.reserved);
  bytes[0] = kDeleted;
  EXPECT_EQ(SlotKind(bytes), Slot::kFree);
  bytes[0] = 'A';
  bytes[11] = kLongNamePart;
  EXPECT_EQ(SlotKind(bytes), Slot::kLongName);
  // The attribute byte still says long-name part, but a first byte of zero wins: the end mark is
  // decided before the attributes are looked at.
  bytes[0] = 0;
  EXPECT_EQ(SlotKind(bytes), Slot::kEnd);
}

// Builds a partition sector holding the given entries from the first slot on. At most four fit:
// 1BEh + 4 * 16 = 1FEh, where the signature begins, and a fifth would run past the sector.
std::array<std::uint8_t, kSectorSize> Table(std::initializer_list<Partition> partitions) {
  std::array<std::uint8_t, kSectorSize> sector{};
  std::size_t at = 0x1BE;
  for (const Partition& p : partitions) {
    sector[at + 4] = p.type;
    for (int i = 0; i < 4; ++i) {
      // Start and length are 32-bit numbers stored low byte first, so 2048 becomes 00 08 00 00.
      // The other bytes of an entry stay zero.
      sector[at + 8 + i] = static_cast<std::uint8_t>(p.first_sector >> (8 * i));
      sector[at + 12 + i] = static_cast<std::uint8_t>(p.sectors >> (8 * i));
    }
    at += 16;
  }
  sector[0x1FE] = 0x55;
  sector[0x1FF] = 0xAA;
  return sector;
}

TEST(PartitionTableTest, FindsTheFirstFatPartitionOrTheOneAskedFor) {
  const auto sector = Table({{0x83, 63, 1000}, {0x06, 2048, 81920}, {0x04, 90000, 20000}});
  // Number 0 means search: the first entry is passed over because its type is not a FAT one, and
  // the second is taken.
  EXPECT_EQ(FindPartition(sector, 0)->first_sector, 2048u);
  EXPECT_EQ(FindPartition(sector, 3)->type, 0x04);
  EXPECT_EQ(FindPartition(sector, 1)->type, 0x83);  // asked for by number: whatever it holds
  EXPECT_FALSE(FindPartition(sector, 4));           // empty
  EXPECT_FALSE(FindPartition(sector, 5));
  auto unsigned_sector = sector;
  // Breaks the signature in a copy; without it the sector is not taken for a partition table,
  // however good the entries are.
  unsigned_sector[0x1FF] = 0;
  EXPECT_FALSE(FindPartition(unsigned_sector, 0));
  EXPECT_FALSE(FindPartition(Table({{0x0B, 2048, 81920}}), 0));  // FAT32 is not ours
}

}  // namespace
}  // namespace platform::fat
