/*
 * Writes archives split into volumes, reads them back, and checks the bytes on disk in between.
 * WriteSet takes the members of SomeMembers through the writer and returns the paths of the
 * volumes; ReadSet follows the chain from the first volume and reports trouble in its error
 * string. Between the two a test may inspect, cut, remove, alter or rename volumes. The member
 * data goes in as it is, without compression, so what is read can be compared with it byte for
 * byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/support/temp_dir.h"
#include "tools/common/archive_reader.h"
#include "tools/common/archive_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Member {
  std::string name;
  Bytes data;
};

// The seed is fixed, so each call gives the same members, and a test may call it again to compare.
std::vector<Member> SomeMembers() {
  std::mt19937 random(3);
  std::vector<Member> members;
  // The sizes include empty members, at the start and between others, and one of 5000 bytes that
  // has to run over several small volumes. Together they come to 8369 bytes.
  for (const std::size_t size : {0, 1, 700, 5000, 0, 168, 2500}) {
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    // The name takes the count before the member is added, so they run from M0.DAT to M6.DAT.
    members.push_back({"M" + std::to_string(members.size()) + ".DAT", data});
  }
  return members;
}

// Writes the members (their data as given, no compression involved) and returns the volumes.
std::vector<fs::path> WriteSet(const fs::path& first, const std::vector<Member>& members,
                               tools::VolumeSizes sizes) {
  // The number of members is given before any is written; the first volume's header carries it.
  tools::ArchiveWriter writer(first, static_cast<std::uint16_t>(members.size()), sizes);
  EXPECT_EQ(writer.Open().error, "");
  for (const Member& member : members) {
    formats::ShrinkMember header;
    // Only the name is set. ReadSet relies on the compressed size in the header it gets back, so
    // that size has to come from the writer.
    header.name = member.name;
    EXPECT_EQ(writer.BeginMember(header).error, "");
    EXPECT_EQ(writer.WriteData({member.data.data(), member.data.size()}).error, "");
    EXPECT_EQ(writer.EndMember().error, "");
  }
  // The set stays only once it is committed; a writer destroyed before that takes its volumes
  // away.
  EXPECT_EQ(writer.Commit().error, "");
  return writer.volume_paths();
}

// Returns the members read before the end or the first error, so a caller has to look at the error
// as well, and should pass it in empty.
std::vector<Member> ReadSet(const fs::path& first, std::string& error) {
  tools::ArchiveReader reader(first);
  std::vector<Member> members;
  if (reader.Open(error) != tools::ArchiveReader::OpenResult::kOk) return members;
  // No header means either the end of the set or a failure; only the error string tells which.
  while (const auto header = reader.NextMember(error)) {
    Member member{header->name, Bytes(header->compressed_size)};
    const std::size_t got = reader.ReadData(member.data.data(), member.data.size());
    // Cut to what was really read, so that missing data shows as a difference and not as zero
    // bytes.
    member.data.resize(got);
    members.push_back(member);
  }
  return members;
}

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ArchiveTest, SplitsIntoVolumesOfTheSizeWithoutCuttingAHeader) {
  const auto members = SomeMembers();
  // Sets of one size, and sets whose first volume fills the room left on a disk.
  const tools::VolumeSizes kSizes[] = {{227, 227},       {300, 300},   {400, 400},
                                       {1000, 1000},     {1440, 1440}, {4096, 4096},
                                       {100000, 100000}, {1000, 300},  {227, 4096}};
  for (const tools::VolumeSizes sizes : kSizes) {
    test_support::TempDir dir;
    const auto volumes = WriteSet(dir.Join("SET.SHR"), members, sizes);
    const std::string set = std::to_string(sizes.first_bytes) + "/" + std::to_string(sizes.rest_bytes);
    ASSERT_FALSE(volumes.empty());
    for (std::size_t v = 0; v < volumes.size(); ++v) {
      const Bytes bytes = FileBytes(volumes[v]);
      const std::uint64_t volume_bytes = v == 0 ? sizes.first_bytes : sizes.rest_bytes;
      EXPECT_LE(bytes.size(), volume_bytes) << "volume " << v << " of sets of " << set;
      // Every volume but the last is full, except where a member header would not fit.
      if (v + 1 < volumes.size()) {
        // A volume may fall short by less than one member header, as a header is moved whole to
        // the next volume. Data has no such limit and fills a volume to its last byte.
        EXPECT_GT(bytes.size() + formats::kShrinkMemberHeaderBytes, volume_bytes);
      }
      formats::ShrinkVolumeHeaderBytes header;
      std::copy_n(bytes.begin(), header.size(), header.begin());
      const auto decoded = formats::DecodeShrinkArchive(header);
      EXPECT_TRUE(decoded.IsVolume(v == 0 ? formats::ShrinkVolumeKind::kFirst
                                          : formats::ShrinkVolumeKind::kContinuation));
      // The header holds the bare file name of the next volume, without its folder, and an empty
      // name ends the chain.
      EXPECT_EQ(decoded.next_volume, v + 1 < volumes.size() ? volumes[v + 1].filename().string() : "");
      if (v == 0) {
        EXPECT_EQ(decoded.member_count, members.size());
      }
    }
    std::string error;
    const auto back = ReadSet(volumes.front(), error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(back.size(), members.size()) << set;
    for (std::size_t i = 0; i < members.size(); ++i) {
      EXPECT_EQ(back[i].name, members[i].name);
      EXPECT_EQ(back[i].data, members[i].data) << members[i].name << " in sets of " << set;
    }
  }
}

TEST(ArchiveTest, AnUncommittedSetLeavesNothing) {
  test_support::TempDir dir;
  {
    tools::ArchiveWriter writer(dir.Join("SET.SHR"), 1, 300);
    ASSERT_EQ(writer.Open().error, "");
    ASSERT_EQ(writer.BeginMember({"A.DAT"}).error, "");
    // 1000 bytes in volumes of 300 need at least four, so the writer is well into the set when the
    // block ends without a Commit.
    const Bytes data(1000, 7);
    ASSERT_EQ(writer.WriteData({data.data(), data.size()}).error, "");
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ArchiveTest, DamagedSetsAreReported) {
  const auto members = SomeMembers();
  static const struct {
    const char* name;
    // The lambdas capture nothing and so convert to plain function pointers. Each one damages the
    // finished files on disk.
    void (*damage)(const std::vector<fs::path>& volumes);
    const char* message;
  } kCases[] = {
      {"last volume cut short",
       [](const std::vector<fs::path>& volumes) {
         fs::resize_file(volumes.back(), fs::file_size(volumes.back()) - 100);
       },
       "ends"},
      {"continuation missing", [](const std::vector<fs::path>& volumes) { fs::remove(volumes[1]); },
       "cannot open the next volume"},
      {"continuation of another kind",
       [](const std::vector<fs::path>& volumes) {
         // Opened for reading and writing, the file keeps its content; for writing alone it would
         // be emptied first.
         std::fstream file(volumes[1], std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(18);
         file.put(0x74);
       },
       "not a continuation volume"},
      // A next-volume name with a directory part would be looked for outside the set's folder.
      {"next volume in another folder",
       [](const std::vector<fs::path>& volumes) {
         std::fstream file(volumes[0], std::ios::binary | std::ios::in | std::ios::out);
         // The name of the next volume stands at the very start of the header, and these ten
         // characters replace it.
         file.write("..\\SET.S02", 10);
       },
       "does not name a file beside"},
  };
  for (const auto& c : kCases) {
    test_support::TempDir dir;
    const auto volumes = WriteSet(dir.Join("SET.SHR"), members, {1000, 1000});
    // With three volumes or more, the second is neither the first nor the last, so each case
    // damages a different role in the chain.
    ASSERT_GE(volumes.size(), 3u);
    c.damage(volumes);
    std::string error;
    ReadSet(volumes.front(), error);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ArchiveTest, NextVolumesAreFoundWhateverTheirCase) {
  test_support::TempDir dir;
  const auto volumes = WriteSet(dir.Join("SET.SHR"), SomeMembers(), {2000, 2000});
  ASSERT_GE(volumes.size(), 2u);
  // The header of the first volume still says SET.S02, so on a host that tells case apart the
  // reader has to search the folder for the name.
  fs::rename(volumes[1], dir.Join("set.s02"));
  std::string error;
  EXPECT_EQ(ReadSet(volumes.front(), error).size(), SomeMembers().size());
  EXPECT_TRUE(error.empty()) << error;
}

TEST(ArchiveTest, AFileWithoutTheMarksIsNoArchive) {
  test_support::TempDir dir;
  dir.WriteFile("PLAIN.SHR", std::string(100, 'x'));
  tools::ArchiveReader reader(dir.Join("PLAIN.SHR"));
  std::string error;
  // A file that opens but lacks the marks gives another result than one that is not there, so a
  // caller can tell them apart.
  EXPECT_EQ(reader.Open(error), tools::ArchiveReader::OpenResult::kNotAnArchive);
  tools::ArchiveReader missing(dir.Join("NONE.SHR"));
  EXPECT_EQ(missing.Open(error), tools::ArchiveReader::OpenResult::kCannotOpen);
}

}  // namespace
