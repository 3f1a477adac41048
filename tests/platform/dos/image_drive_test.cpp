// Drives whose disks are FAT image files, checked against dosfstools and mtools both ways: images
// they made are read through DOS, and images DOS wrote are read and checked by them.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/dos/host_files.h"
#include "platform/fat/boot_sector.h"
#include "platform/fat/volume.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/fat_peers.h"

namespace platform::dos {
namespace {

using test_support::FsckFat;
using test_support::MakeFatImage;
using test_support::Mtools;
using testing::DosTest;

// 1995-03-04 12:34:56 local time, an even second that FAT keeps exactly.
constexpr PackedDateTime kStamp{(15 << 9) | (3 << 5) | 4, (12 << 11) | (34 << 5) | 28};

// Makes contents that can be rebuilt from size and seed alone. i * 131 repeats every 256 bytes, so
// without the i / 253 term all sectors would be alike and clusters read in the wrong order would
// go unnoticed. With seed 1, byte 0 is 7 and byte 512 is 9.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 253) & 0xFF);
  return bytes;
}

// Bytes of a host file, patched in place.
void Patch(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  // Opening for both reading and writing keeps the rest of the file; std::ios::out alone would
  // empty it. The stream closes on return, so the bytes are in the file before an image is mounted
  // again.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ImageDriveTest : public DosTest {
 protected:
  // A skip raised here keeps the test body from running, but it returns from this function only. A
  // derived SetUp has to ask IsSkipped before it goes on.
  void SetUp() override {
    if (!test_support::FatPeersInstalled()) GTEST_SKIP() << "dosfstools and mtools are not installed";
  }

  // A fresh image made by mkfs.fat, mounted as A:.
  std::string FreshImage(unsigned kilobytes) {
    std::string image = host_.Join("disk.img");
    MakeFatImage(image, kilobytes);
    MountImage('A', image);
    return image;
  }

  // Mounting on a letter replaces what was there. Partition 0 leaves the choice to the drive,
  // which takes a whole-disk volume or the first FAT partition; a higher number names an entry of
  // the partition table, counted from 1.
  void MountImage(char letter, const std::string& image, bool read_only = false, unsigned partition = 0) {
    DiskConfig disk{image, ""};
    disk.partition = partition;
    dos_.Mount(DriveConfig{letter, {disk}, read_only});
  }

  // A host file for mcopy, with the test's stamp.
  std::string HostSource(const std::string& relative, const std::string& bytes) {
    std::string path = host_.WriteFile(relative, bytes);
    // kStamp is a local time, and mcopy writes local time into the directory entry, so the stamp
    // read back through DOS is equal on a host in any zone.
    const std::time_t when = host::FromPacked(kStamp);
    const struct utimbuf times { when, when };
    utime(path.c_str(), &times);
    return path;
  }

  void Copy(const std::string& image, const std::string& host_path, const std::string& target) {
    // -m carries the host file's time over to the image and -o overwrites without asking. The
    // assertion below leaves only this helper: the calling test records a failure but runs on.
    const test_support::ChildResult copied = Mtools("mcopy", image, {"-m", "-o", host_path, target});
    ASSERT_EQ(copied.status, 0) << copied.err;
  }

  // Answers every critical error with fail, recording the codes.
  void FailCriticalErrors() {
    // Interrupt 0x24 passes the error code in the low byte of DI and takes the answer in AL.
    // Answering fail makes the DOS call return its error, so a test can check both that error and
    // the codes gathered here.
    interrupts_.Set(0x24, [this](cpu::Registers& regs) {
      codes_.push_back(static_cast<std::uint8_t>(regs.di & 0xFF));
      regs.set_al(critical::kFail);
    });
  }

  // Puts a host folder in place of the image on A:, which makes the drive write out what it holds
  // and let go of the file. Call it before another tool reads the image or the test patches it, or
  // they may work on stale bytes. Images on other letters are not touched.
  void CloseDrives() { dos_.Mount(DriveConfig{'A', {DiskConfig{host_.path(), ""}}, true}); }

  test_support::TempDir host_;
  std::vector<std::uint8_t> codes_;
};

// One disk format for the parameterized tests. The arguments go to mkfs.fat beside the size, and
// files must be at least 6, because the writing test renames or rewrites F0, F3 and F5 by name.
struct PeerFormat {
  const char* name;
  unsigned kilobytes;
  std::vector<std::string> arguments;
  unsigned files;  // how many the writing test writes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in PeerFormat's namespace;
// otherwise a failure would show the parameter as raw bytes.
void PrintTo(const PeerFormat& format, std::ostream* out) {
  *out << format.name;
}

class PeerImageTest : public ImageDriveTest, public ::testing::WithParamInterface<PeerFormat> {};

TEST_P(PeerImageTest, ReadsWhatMtoolsWrote) {
  const PeerFormat& format = GetParam();
  const std::string image = host_.Join("disk.img");
  std::vector<std::string> arguments = format.arguments;
  // The label goes in as an entry of the root directory, which the plain listing below must leave
  // out and the label search must find.
  arguments.insert(arguments.end(), {"-n", "MY DISK"});
  MakeFatImage(image, format.kilobytes, arguments);
  ASSERT_EQ(Mtools("mmd", image, {"::/SUB", "::/SUB/DEEP"}).status, 0);
  const std::map<std::string, std::string> files = {
      {"README.TXT", "Read me\r\n"},
      {"EMPTY", ""},
      {"SUB/ONE.BIN", Pattern(512, 1)},
      {"SUB/TWO.BIN", Pattern(5000, 2)},
      {"SUB/DEEP/LAST.DAT", Pattern(70001, 3)},
  };
  // Runs after mmd, since mcopy does not create the folders named in its target.
  for (const auto& [name, bytes] : files) Copy(image, HostSource("src/" + name, bytes), "::/" + name);
  // mcopy leaves the archive bit set on what it writes. ONE.BIN therefore ends up read-only,
  // hidden and archive, while EMPTY loses archive and is left with system alone.
  ASSERT_EQ(Mtools("mattrib", image, {"+r", "+h", "::/SUB/ONE.BIN"}).status, 0);
  ASSERT_EQ(Mtools("mattrib", image, {"-a", "+s", "::/EMPTY"}).status, 0);
  MountImage('A', image);

  for (const auto& [name, bytes] : files) {
    std::string dos_path = "A:\\" + name;
    std::replace(dos_path.begin(), dos_path.end(), '/', '\\');
    EXPECT_EQ(ReadDosFile(dos_path), bytes) << dos_path;
  }
  EXPECT_EQ(FindNames("A:\\*.*", 0x16), "EMPTY README.TXT SUB");
  EXPECT_EQ(FindNames("A:\\SUB\\*.*", 0x16), ". .. DEEP ONE.BIN TWO.BIN");
  // With no bits in the mask, the hidden ONE.BIN and the directories DEEP, . and .. drop out of
  // the list above.
  EXPECT_EQ(FindNames("A:\\SUB\\*.*", 0), "TWO.BIN");
  EXPECT_EQ(dos_.GetAttributes("A:\\SUB\\ONE.BIN").value, attr::kReadOnly | attr::kHidden | attr::kArchive);
  EXPECT_EQ(dos_.GetAttributes("A:\\EMPTY").value, attr::kSystem);
  EXPECT_EQ(dos_.GetAttributes("A:\\SUB").value, attr::kDirectory);
  const Result<FindData> last = dos_.FindFirst("A:\\SUB\\DEEP\\LAST.DAT", 0);
  ASSERT_TRUE(last);
  // 70001 bytes span 137 sectors, the last one partly used, so the size has to come from the
  // directory entry and not from the length of the chain.
  EXPECT_EQ(last.value.size, 70001u);
  EXPECT_EQ(last.value.stamp, kStamp);
  EXPECT_EQ(dos_.DiskLabel('A'), "MY DISK");
  EXPECT_EQ(FindNames("A:\\*.*", attr::kVolumeLabel), "MY DISK");
  // The read-only attribute holds on the image as on a folder.
  EXPECT_EQ(dos_.Open("A:\\SUB\\ONE.BIN", OpenMode::kWrite).error, Error::kAccessDenied);
  EXPECT_EQ(dos_.Delete("A:\\SUB\\ONE.BIN"), Error::kAccessDenied);
}

// Keeps a map of what the image should hold in step with each change made through DOS, then closes
// the drive and lets fsck and mtools judge the result. A new DOS operation here needs its matching
// change to the map.
TEST_P(PeerImageTest, WritesWhatFsckAndMtoolsAccept) {
  const PeerFormat& format = GetParam();
  const std::string image = host_.Join("disk.img");
  MakeFatImage(image, format.kilobytes, format.arguments);
  MountImage('A', image);
  std::map<std::string, std::string> expected;  // mtools path -> bytes
  ASSERT_EQ(dos_.MakeDirectory("A:\\APP"), Error::kNone);
  ASSERT_EQ(dos_.MakeDirectory("A:\\APP\\DATA"), Error::kNone);
  ASSERT_EQ(dos_.MakeDirectory("A:\\OLD"), Error::kNone);
  // Enough files that subdirectories grow past one cluster; sizes around sector and cluster ends.
  const std::size_t sizes[] = {0, 1, 511, 512, 513, 1024, 2047, 2048, 2049, 4100};
  for (unsigned i = 0; i < format.files; ++i) {
    // A third of the files goes to each folder. With 240 files on a 1.44 MB disk, APP/DATA gets
    // 80, and with . and .. its 82 entries of 32 bytes need six clusters of 512 bytes.
    const std::string folder = i % 3 == 0 ? "APP" : i % 3 == 1 ? "APP/DATA" : "OLD";
    const std::string name = folder + "/F" + std::to_string(i) + ".DAT";
    // The i % 7 shifts the sizes off the table's round values: F3 gets 512 + 3 = 515 bytes. The
    // index is also the seed, so two files swapped by mistake differ in content.
    const std::string bytes = Pattern(sizes[i % std::size(sizes)] + i % 7, i);
    std::string dos_path = "A:\\" + name;
    std::replace(dos_path.begin(), dos_path.end(), '/', '\\');
    WriteDosFile(dos_path, bytes);
    expected[name] = bytes;
  }
  WriteDosFile("A:\\APP\\BIG.BIN", Pattern(90000, 99));
  expected["APP/BIG.BIN"] = Pattern(90000, 99);
  // Deletes free chains in the middle; renames in place and across folders.
  for (unsigned i = 2; i < format.files; i += 6) {
    // The numbers 2, 8, 14 and so on all leave 2 when divided by 3, which is what put them in OLD.
    // F5 is also in OLD but is skipped by the step of 6, so it is still there for the rename
    // below.
    const std::string name = "OLD/F" + std::to_string(i) + ".DAT";
    ASSERT_EQ(dos_.Delete("A:\\OLD\\F" + std::to_string(i) + ".DAT"), Error::kNone);
    expected.erase(name);
  }
  ASSERT_EQ(dos_.Rename("A:\\APP\\F0.DAT", "A:\\APP\\FIRST.DAT"), Error::kNone);
  // Inserting into a std::map leaves references to other elements valid, so reading the old entry
  // in the same statement as making the new one is sound. The erase has to come after.
  expected["APP/FIRST.DAT"] = expected["APP/F0.DAT"];
  expected.erase("APP/F0.DAT");
  ASSERT_EQ(dos_.Rename("A:\\OLD\\F5.DAT", "A:\\APP\\DATA\\MOVED.DAT"), Error::kNone);
  expected["APP/DATA/MOVED.DAT"] = expected["OLD/F5.DAT"];
  expected.erase("OLD/F5.DAT");
  // Files rewritten shorter and longer after the others, so their chains are not contiguous.
  WriteDosFile("A:\\APP\\F3.DAT", Pattern(9000, 7));
  expected["APP/F3.DAT"] = Pattern(9000, 7);
  // Going from 90000 bytes to five must free nearly the whole chain; clusters left allocated
  // without an owner would make fsck complain.
  WriteDosFile("A:\\APP\\BIG.BIN", "short");
  expected["APP/BIG.BIN"] = "short";
  ASSERT_EQ(dos_.SetAttributes("A:\\APP\\FIRST.DAT", attr::kReadOnly), Error::kNone);
  // The checks below read the image file directly, so what the drive still holds back has to be
  // written first.
  CloseDrives();

  const test_support::ChildResult fsck = FsckFat(image);
  EXPECT_EQ(fsck.status, 0) << fsck.out << fsck.err;
  const std::string out = host_.MakeDir("out");
  const test_support::ChildResult copied = Mtools("mcopy", image, {"-s", "-n", "::/APP", "::/OLD", out});
  ASSERT_EQ(copied.status, 0) << copied.err;
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
    if (entry.is_regular_file()) {
      found[std::filesystem::relative(entry.path(), out).string()] = test_support::ReadHostFile(entry.path());
    }
  }
  EXPECT_EQ(found.size(), expected.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of hundreds of files.
  // The size check above still tells missing or extra files from wrong contents.
  EXPECT_TRUE(found == expected);
  const test_support::ChildResult attributes = Mtools("mattrib", image, {"::/APP/FIRST.DAT"});
  EXPECT_NE(attributes.out.find('R'), std::string::npos) << attributes.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, PeerImageTest,
                         ::testing::Values(PeerFormat{"Floppy360K", 360, {}, 90},
                                           PeerFormat{"Floppy1440K", 1440, {}, 240},
                                           PeerFormat{"Floppy2880K", 2880, {}, 300},
                                           PeerFormat{"Fat16Over32M", 40 * 1024, {"-F", "16"}, 600},
                                           PeerFormat{"Fat16Small", 16 * 1024, {"-F", "16"}, 300}),
                         [](const ::testing::TestParamInfo<PeerFormat>& info) { return info.param.name; });

TEST_F(ImageDriveTest, FilesWithoutANameAreNotMadeOnImages) {
  FreshImage(1440);
  // An image drive turns the call down before anything is allocated, as the empty listing below
  // confirms.
  EXPECT_EQ(dos_.CreateUnnamed("A:\\NEW.TXT").error, Error::kInvalidFunction);
  EXPECT_EQ(FindNames("A:\\*.*", 0), "<error 18>") << "nothing made";
}

TEST_F(ImageDriveTest, FreeSpaceComesFromTheFat) {
  FreshImage(1440);
  const FreeSpace before = dos_.GetFreeSpace(1).value;
  EXPECT_EQ(before.bytes_per_sector, 512);
  EXPECT_EQ(before.sectors_per_cluster, 1);
  // Of the 2880 sectors, one is the boot sector, 18 hold the two FATs and 14 the root directory,
  // which leaves 2847 clusters of one sector.
  EXPECT_EQ(before.total_clusters, 2847);
  EXPECT_EQ(before.free_clusters, 2847);
  WriteDosFile("A:\\FILE.BIN", Pattern(1025, 0));
  // 1025 bytes need three clusters of 512: two full ones and one for the last byte. The root
  // directory has a fixed size, so the new entry takes none.
  EXPECT_EQ(dos_.GetFreeSpace(1).value.free_clusters, 2847 - 3);
}

TEST_F(ImageDriveTest, DisksWithoutParameterBlockAreKnownByTheirMediaByte) {
  for (const unsigned kilobytes : {160u, 180u, 320u, 360u}) {
    SCOPED_TRACE(kilobytes);
    const std::string image = host_.Join(std::to_string(kilobytes) + ".img");
    { std::ofstream(image, std::ios::binary).put('\0'); }
    {
      // A minimal storage over a host file. Read refuses, so the formatting has to manage with
      // writes alone; writes past the end make the file grow.
      struct FileStorage final : fat::Storage {
        std::fstream file;
        bool Read(std::uint64_t, std::span<std::uint8_t>) override { return false; }
        bool Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
          file.seekp(static_cast<std::streamoff>(offset));
          file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
          return file.good();
        }
      } storage;
      // This mode does not create a file, which is why one byte was written to the image above.
      // The stream closes with the enclosing block, so the formatted bytes are on disk before the
      // mount.
      storage.file.open(image, std::ios::in | std::ios::out | std::ios::binary);
      ASSERT_EQ(fat::Volume::Format(storage, 0, *fat::StandardFloppy(kilobytes)), fat::Status::kOk);
    }
    MountImage('A', image);
    WriteDosFile("A:\\OLD.TXT", Pattern(3000, kilobytes));
    CloseDrives();
    // The boot sector of an early disk holds code where the parameter block would be.
    Patch(image, 0x0B, std::vector<std::uint8_t>(0x33, 0x90));
    MountImage('A', image);
    EXPECT_EQ(ReadDosFile("A:\\OLD.TXT"), Pattern(3000, kilobytes));
    EXPECT_EQ(dos_.GetFreeSpace(1).value.total_clusters,
              fat::LayoutOf(*fat::StandardFloppy(kilobytes))->cluster_count);
  }
}

TEST_F(ImageDriveTest, HardDiskImageUsesItsFirstFatPartition) {
  if (!test_support::ToolInstalled("sfdisk")) GTEST_SKIP() << "sfdisk is not installed";
  const std::string image = host_.Join("hd.img");
  {
    std::ofstream file(image, std::ios::binary);
    // Seeking to the last byte and writing it gives the file its full 41 MiB without writing the
    // rest.
    file.seekp(41 * 1024 * 1024 - 1);
    file.put('\0');
  }
  const test_support::ChildResult partitioned =
      test_support::RunTool({"sh", "-c", "printf 'start=2048, type=06\\n' | sfdisk -q " + image});
  ASSERT_EQ(partitioned.status, 0) << partitioned.err;
  // Three notations have to name the same place: sector 2048 for sfdisk and for the --offset here,
  // and @@1M for mtools, since 2048 sectors of 512 bytes are 1 MiB. The 40960 KiB volume fills
  // what remains of the 41 MiB.
  const test_support::ChildResult made =
      test_support::RunTool({"mkfs.fat", "-F", "16", "--offset", "2048", "-n", "HARDDISK", image, "40960"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string partition = image + "@@1M";
  Copy(partition, HostSource("src/CONFIG.SYS", "FILES=30\r\n"), "::/CONFIG.SYS");
  // 0 lets the drive look for the first FAT partition and 1 names it, so both must show the same
  // volume.
  for (const unsigned number : {0u, 1u}) {
    MountImage('C', image, false, number);
    EXPECT_EQ(ReadDosFile("C:\\CONFIG.SYS"), "FILES=30\r\n");
    EXPECT_EQ(dos_.DiskLabel('C'), "HARDDISK");
  }
  WriteDosFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\n");
  MountImage('C', image, false, 2);  // an empty entry of the table
  EXPECT_EQ(dos_.Open("C:\\CONFIG.SYS", OpenMode::kRead).error, Error::kGeneralFailure);
  CloseDrives();
  const std::string out = host_.MakeDir("out");
  ASSERT_EQ(Mtools("mcopy", partition, {"::/AUTOEXEC.BAT", out}).status, 0);
  EXPECT_EQ(test_support::ReadHostFile(out + "/AUTOEXEC.BAT"), "@ECHO OFF\r\n");
}

TEST_F(ImageDriveTest, ImagesOfAMultiDiskDriveSwapWithTheirLabels) {
  const std::string first = host_.Join("disk1.img");
  const std::string second = host_.Join("disk2.img");
  MakeFatImage(first, 1440, {"-n", "DISK1"});
  MakeFatImage(second, 720, {"-n", "DISK2"});
  Copy(second, HostSource("src/PART2.SHR", "second"), "::/PART2.SHR");
  // The images differ in size as well as in label, 1440 and 720 KB, so after the swap the drive
  // must work from the second disk's layout and not from the first one's.
  dos_.Mount(DriveConfig{'A', {DiskConfig{first, ""}, DiskConfig{second, ""}}, false});
  EXPECT_EQ(dos_.DiskLabel('A'), "DISK1");
  EXPECT_EQ(dos_.Open("A:\\PART2.SHR", OpenMode::kRead).error, Error::kFileNotFound);
  dos_.InsertNextDisk('A');
  EXPECT_EQ(dos_.DiskLabel('A'), "DISK2");
  EXPECT_EQ(ReadDosFile("A:\\PART2.SHR"), "second");
  EXPECT_EQ(FindNames("A:\\*.*", attr::kVolumeLabel), "DISK2");
}

TEST_F(ImageDriveTest, AFullImageTakesFewerBytesAndStaysClean) {
  const std::string image = FreshImage(360);
  const Result<Handle> handle = dos_.Create("A:\\HUGE.BIN");
  ASSERT_TRUE(handle);
  // 409600 bytes, more than the 368640 of the whole disk, so the write is certain to run out of
  // clusters.
  const std::string bytes = Pattern(400 * 1024, 5);
  const Result<std::uint32_t> written =
      dos_.Write(handle.value, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(written);
  const std::uint32_t room = std::uint32_t{dos_.GetFreeSpace(1).value.total_clusters} * 1024;
  // A full disk is no error: the call succeeds and returns the bytes that fitted, which are all
  // clusters at 1024 bytes each. The next write then succeeds with a count of 0.
  EXPECT_EQ(written.value, room);
  EXPECT_EQ(dos_.GetFreeSpace(1).value.free_clusters, 0);
  EXPECT_EQ(
      dos_.Write(handle.value, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), 10)).value, 0u);
  ASSERT_EQ(dos_.Close(handle.value), Error::kNone);
  // A new directory needs a cluster for its own entries, and none is left, although the root still
  // has room for the name.
  EXPECT_EQ(dos_.MakeDirectory("A:\\NOROOM"), Error::kAccessDenied);
  EXPECT_EQ(ReadDosFile("A:\\HUGE.BIN"), bytes.substr(0, room));
  CloseDrives();
  EXPECT_EQ(FsckFat(image).status, 0) << FsckFat(image).out;
}

TEST_F(ImageDriveTest, AFullRootDirectoryRefusesNewNames) {
  const std::string image = host_.Join("disk.img");
  MakeFatImage(image, 360);  // 112 root entries
  MountImage('A', image);
  // Empty files take an entry but no cluster, so the root directory fills up while the disk stays
  // free. The image is made without a label, which would use one of the 112 entries.
  for (int i = 0; i < 112; ++i) WriteDosFile("A:\\F" + std::to_string(i), "");
  EXPECT_EQ(dos_.Create("A:\\ONEMORE").error, Error::kAccessDenied);
  // Deleting frees the entry of F7, and the refused name must then fit.
  ASSERT_EQ(dos_.Delete("A:\\F7"), Error::kNone);
  WriteDosFile("A:\\ONEMORE", "x");
  EXPECT_EQ(ReadDosFile("A:\\ONEMORE"), "x");
}

TEST_F(ImageDriveTest, WriteProtectedImageRaisesTheCriticalError) {
  const std::string image = host_.Join("disk.img");
  MakeFatImage(image, 1440);
  Copy(image, HostSource("src/OLD.TXT", "old"), "::/OLD.TXT");
  MountImage('A', image, true);
  FailCriticalErrors();
  EXPECT_EQ(dos_.Create("A:\\NEW.TXT").error, Error::kWriteProtected);
  EXPECT_EQ(dos_.Delete("A:\\OLD.TXT"), Error::kWriteProtected);
  EXPECT_EQ(dos_.MakeDirectory("A:\\DIR"), Error::kWriteProtected);
  EXPECT_EQ(dos_.Open("A:\\OLD.TXT", OpenMode::kReadWrite).error, Error::kWriteProtected);
  // One code for each of the four refused calls, 0x00 being the critical error for a
  // write-protected disk. The parentheses matter: braces would make a vector of the two values 4
  // and 0.
  EXPECT_EQ(codes_, std::vector<std::uint8_t>(4, 0x00));
  EXPECT_EQ(ReadDosFile("A:\\OLD.TXT"), "old");
}

TEST_F(ImageDriveTest, HandlesOfOneFileShareItsEntry) {
  const std::string image = FreshImage(1440);
  const Result<Handle> writer = dos_.Create("A:\\LOG.TXT");
  ASSERT_TRUE(writer);
  const Result<Handle> reader = dos_.Open("A:\\LOG.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader);
  const std::string text = Pattern(3000, 4);
  ASSERT_EQ(
      dos_.Write(writer.value, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
          .value,
      3000u);
  // The reader was opened while the file was empty, so it sees the 3000 bytes only if both handles
  // share one entry. The writer has not been closed yet.
  EXPECT_EQ(dos_.Length(reader.value).value, 3000u);
  // Renamed and moved while open: the handles follow, and closing them keeps the new place.
  ASSERT_EQ(dos_.MakeDirectory("A:\\LOGS"), Error::kNone);
  ASSERT_EQ(dos_.Rename("A:\\LOG.TXT", "A:\\LOGS\\OLD.TXT"), Error::kNone);
  EXPECT_EQ(dos_.Delete("A:\\LOGS\\OLD.TXT"), Error::kAccessDenied);
  // The writer goes on at position 3000, so these ten bytes are appended and must land in the file
  // under its new name.
  ASSERT_EQ(dos_.Write(writer.value, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), 10)).value,
            10u);
  ASSERT_EQ(dos_.Close(reader.value), Error::kNone);
  ASSERT_EQ(dos_.Close(writer.value), Error::kNone);
  // LOGS is still in the root, but a mask of 0 does not list directories.
  EXPECT_EQ(FindNames("A:\\*.*", 0), "<error 18>");
  EXPECT_EQ(ReadDosFile("A:\\LOGS\\OLD.TXT"), text + text.substr(0, 10));
  EXPECT_EQ(dos_.Delete("A:\\LOGS\\OLD.TXT"), Error::kNone);
  CloseDrives();
  EXPECT_EQ(FsckFat(image).status, 0) << FsckFat(image).out;
}

TEST_F(ImageDriveTest, ReplaceFileGivesTheTargetTheNewChainInOneStep) {
  const std::string image = FreshImage(1440);
  WriteDosFile("A:\\CONFIG.SYS", Pattern(5000, 1));
  WriteDosFile("A:\\CONFIG.NEW", "FILES=30\r\n");
  const std::uint16_t free_before = dos_.GetFreeSpace(1).value.free_clusters;
  ASSERT_EQ(dos_.ReplaceFile("A:\\CONFIG.NEW", "A:\\CONFIG.SYS"), Error::kNone);
  EXPECT_EQ(ReadDosFile("A:\\CONFIG.SYS"), "FILES=30\r\n");
  EXPECT_EQ(dos_.Open("A:\\CONFIG.NEW", OpenMode::kRead).error, Error::kFileNotFound);
  // 5000 bytes held ten clusters of 512, and they come back. The new contents keep the cluster
  // they already had under the other name, so the gain is exactly ten.
  EXPECT_EQ(dos_.GetFreeSpace(1).value.free_clusters, free_before + 10);  // the old 5000 bytes
  // To a name not taken it is a rename.
  WriteDosFile("A:\\AUTOEXEC.NEW", "@ECHO OFF\r\n");
  ASSERT_EQ(dos_.ReplaceFile("A:\\AUTOEXEC.NEW", "A:\\AUTOEXEC.BAT"), Error::kNone);
  EXPECT_EQ(ReadDosFile("A:\\AUTOEXEC.BAT"), "@ECHO OFF\r\n");

  ASSERT_EQ(dos_.MakeDirectory("A:\\DOS"), Error::kNone);
  WriteDosFile("A:\\LOCKED.TXT", "keep");
  ASSERT_EQ(dos_.SetAttributes("A:\\LOCKED.TXT", attr::kReadOnly), Error::kNone);
  WriteDosFile("A:\\OTHER.TXT", "other");
  const struct Case {
    const char* from;
    const char* to;
    Error error;
  } refused[] = {{"A:\\MISSING.TXT", "A:\\OTHER.TXT", Error::kFileNotFound},
                 {"A:\\OTHER.TXT", "A:\\LOCKED.TXT", Error::kAccessDenied},
                 {"A:\\OTHER.TXT", "A:\\DOS", Error::kAccessDenied},
                 {"A:\\DOS", "A:\\OTHER.TXT", Error::kAccessDenied},
                 {"A:\\OTHER.TXT", "A:\\DOS\\OTHER.TXT", Error::kNotSameDevice}};
  // The rows depend on one another: each refusal has to leave OTHER.TXT in place, because later
  // rows and the open-file check use it again. The last row shows that a replacement does not
  // cross folders, even on one drive.
  for (const Case& c : refused) EXPECT_EQ(dos_.ReplaceFile(c.from, c.to), c.error) << c.from << " " << c.to;
  EXPECT_EQ(ReadDosFile("A:\\LOCKED.TXT"), "keep");
  // An open file is not replaced under its handles.
  const Result<Handle> open = dos_.Open("A:\\AUTOEXEC.BAT", OpenMode::kRead);
  ASSERT_TRUE(open);
  EXPECT_EQ(dos_.ReplaceFile("A:\\OTHER.TXT", "A:\\AUTOEXEC.BAT"), Error::kAccessDenied);
  ASSERT_EQ(dos_.Close(open.value), Error::kNone);
  CloseDrives();
  EXPECT_EQ(FsckFat(image).status, 0) << FsckFat(image).out;
}

TEST_F(ImageDriveTest, AFileLeftOpenIsClosedWhenTheRunEnds) {
  const std::string image = host_.Join("disk.img");
  MakeFatImage(image, 1440);
  {
    time::Clock clock(interrupts_, time::TimeMode::kVirtual, testing::kPowerOn);
    cpu::InterruptTable interrupts;
    // Declared after the clock and the interrupt table it refers to, so it is destroyed before
    // them. Its destruction at the end of the block, with the handle still open, is what has to
    // complete the file's entry and chain.
    Dos run(interrupts, clock);
    run.Mount(DriveConfig{'A', {DiskConfig{image, ""}}, false});
    const Result<Handle> handle = run.Create("A:\\OPEN.TXT");
    ASSERT_TRUE(handle);
    const std::string text = Pattern(2500, 8);
    ASSERT_EQ(
        run.Write(handle.value, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
            .value,
        2500u);
  }
  EXPECT_EQ(FsckFat(image).status, 0) << FsckFat(image).out;
  const std::string out = host_.MakeDir("out");
  ASSERT_EQ(Mtools("mcopy", image, {"::/OPEN.TXT", out}).status, 0);
  EXPECT_EQ(test_support::ReadHostFile(out + "/OPEN.TXT"), Pattern(2500, 8));
}

// The entries an image drive still gathers when the run ends reach no DOS call, so a host that
// refuses them must hear of it. The folder SUB lies past a file-size limit that the file's own
// data and the FAT stay below, so only the last write of its new entry fails.
TEST_F(ImageDriveTest, ChangesThatCannotBeWrittenWhenTheRunEndsAreReported) {
  const std::string image = host_.Join("disk.img");
  MakeFatImage(image, 1440);
  // Fills the low 200 KB so that the folder made next gets a cluster beyond the limit. Deleting
  // the filler afterwards leaves low clusters free for the new file's data.
  Copy(image, HostSource("src/FILLER.BIN", Pattern(200 * 1024, 3)), "::/FILLER.BIN");
  ASSERT_EQ(Mtools("mmd", image, {"::/SUB"}).status, 0);
  ASSERT_EQ(Mtools("mdel", image, {"::/FILLER.BIN"}).status, 0);
  constexpr rlim_t kLimit = 150 * 1024;  // past the FAT and the root, short of SUB's cluster
  // Exit codes of the child. kWriteFailed means that a DOS call failed before the run ended, so
  // the case under test was not reached.
  enum : int { kReported = 0, kSilent = 1, kWriteFailed = 2 };
  // The file-size limit holds for a whole process, so it is set in a child and does not affect the
  // other tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default, writing past the limit ends the process with this signal. Ignored, it lets the
    // write fail with an error that the drive can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { kLimit, kLimit };
    setrlimit(RLIMIT_FSIZE, &limit);
    // Lives outside the block because the notice arrives while the run is being destroyed at its
    // end.
    std::string notices;
    {
      time::Clock clock(interrupts_, time::TimeMode::kVirtual, testing::kPowerOn);
      cpu::InterruptTable interrupts;
      Dos run(interrupts, clock);
      run.SetHostNotice([&notices](std::string_view text) { notices.append(text).append("\n"); });
      run.Mount(DriveConfig{'A', {DiskConfig{image, ""}}, false});
      const Result<Handle> handle = run.Create("A:\\SUB\\NEW.TXT");
      const std::string text = Pattern(2500, 9);
      if (!handle ||
          run.Write(handle.value, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                  .value != text.size() ||
          run.Close(handle.value) != Error::kNone) {
        _exit(kWriteFailed);
      }
    }
    // _exit skips the destructors and exit handlers inherited from the parent, which would
    // otherwise remove the temporary folders the parent still uses.
    _exit(notices.find("drive A: image " + image + ": the last changes could not be written") !=
                  std::string::npos
              ? kReported
              : kSilent);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status to compare, so that case is caught first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kReported);
}

TEST_F(ImageDriveTest, AnImageIsWrittenByOneRunAtATime) {
  const std::string image = FreshImage(1440);
  WriteDosFile("A:\\MINE.TXT", "mine");
  time::Clock other_clock(interrupts_, time::TimeMode::kVirtual, testing::kPowerOn);
  cpu::InterruptTable other_interrupts;
  Dos other(other_interrupts, other_clock);
  other.Mount(DriveConfig{'A', {DiskConfig{image, ""}}, false});
  EXPECT_EQ(other.Open("A:\\MINE.TXT", OpenMode::kRead).error, Error::kDriveNotReady);
  CloseDrives();
  // No new mount is needed: the second run tries the image again on this call and gets it once the
  // first has let go.
  EXPECT_TRUE(other.Open("A:\\MINE.TXT", OpenMode::kRead));
}

// A 1.44 MB image holding a file of three clusters (2, 3, 4) and the folder SUB (cluster 5), as
// mcopy lays them out; the FAT is patched to break a chain.
class DamagedImageTest : public ImageDriveTest {
 protected:
  void SetUp() override {
    ImageDriveTest::SetUp();
    if (IsSkipped()) return;
    // ABrokenFileChainIsADataError calls SetUp again after each case, so an earlier image may be
    // there and has to go before a new one is made.
    std::filesystem::remove(image_);
    MakeFatImage(image_, 1440);
    Copy(image_, HostSource("src/FILE.BIN", Pattern(1500, 1)), "::/FILE.BIN");
    ASSERT_EQ(Mtools("mmd", image_, {"::/SUB"}).status, 0);
    FailCriticalErrors();
  }

  // FAT12 entry `cluster` set in both copies.
  void SetFatEntry(std::uint16_t cluster, std::uint16_t value) {
    for (const std::uint64_t fat : {512u, 512u + 9 * 512u}) {
      std::ifstream in(image_, std::ios::binary);
      // Two 12-bit entries share three bytes, so entry n starts at byte n * 3 / 2: entry 3 at byte
      // 4, entry 5 at byte 7. The second FAT follows the first after nine sectors.
      const std::uint64_t at = fat + cluster * 3 / 2;
      in.seekg(static_cast<std::streamoff>(at));
      std::uint8_t pair[2];
      in.read(reinterpret_cast<char*>(pair), 2);
      unsigned word = pair[0] | pair[1] << 8;
      // An odd entry is the upper 12 bits of the little-endian word and an even one the lower 12;
      // the four bits masked out of the old word belong to the neighbour. Setting entry 3 to 2
      // keeps the low digit and puts 0x002 above it.
      word = (cluster & 1) != 0 ? (word & 0x000F) | value << 4 : (word & 0xF000) | value;
      Patch(image_, at, {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
    }
  }

  std::string image_ = host_.Join("disk.img");
};

TEST_F(DamagedImageTest, ABrokenFileChainIsADataError) {
  const struct Case {
    const char* what;
    // The sound chain is 2, 3, 4. Changing entry 3 gives 2, 3, 2 and so on without end, a jump to
    // 0xFF0 = 4080 on a disk whose last cluster is 2848, or a link to 0, which marks a free
    // cluster.
    std::uint16_t cluster, value;
  } cases[] = {{"a loop", 3, 2}, {"past the end", 3, 0xFF0}, {"into a free cluster", 3, 0}};
  for (const Case& broken : cases) {
    SCOPED_TRACE(broken.what);
    SetFatEntry(broken.cluster, broken.value);
    MountImage('A', image_);
    // Handling of the damaged image in the round before left codes here; the comparison below
    // expects just the one from opening.
    codes_.clear();
    EXPECT_EQ(dos_.Open("A:\\FILE.BIN", OpenMode::kRead).error, Error::kDataError);
    EXPECT_EQ(codes_, std::vector<std::uint8_t>{0x04});
    EXPECT_EQ(dos_.Delete("A:\\FILE.BIN"), Error::kDataError);  // removed, but its chain is reported
    CloseDrives();
    // The delete has changed the image, so the next case starts from a freshly made one.
    SetUp();
  }
}

TEST_F(DamagedImageTest, ALoopingDirectoryChainIsADataError) {
  MountImage('A', image_);
  const Result<FindData> sub = dos_.FindFirst("A:\\SUB", attr::kDirectory);
  ASSERT_TRUE(sub);
  CloseDrives();
  // SUB's one cluster follows the file's three: make it point at itself.
  SetFatEntry(5, 5);
  MountImage('A', image_);
  EXPECT_EQ(dos_.FindFirst("A:\\SUB\\*.*", attr::kDirectory).error, Error::kDataError);
  EXPECT_EQ(dos_.Create("A:\\SUB\\NEW.TXT").error, Error::kDataError);
  // The damage stays within SUB: a file whose own chain is whole must still be readable on the
  // same disk.
  EXPECT_EQ(ReadDosFile("A:\\FILE.BIN"), Pattern(1500, 1));
}

TEST_F(DamagedImageTest, ATruncatedImageFailsWhereItsBytesEnd) {
  Copy(image_, HostSource("src/LATE.BIN", Pattern(300000, 3)), "::/LATE.BIN");
  // LATE.BIN starts at cluster 6, byte 18944 of the image, and runs to about 319000, so the cut at
  // 204800 falls inside it. The FATs and FILE.BIN lie before the cut, which is why opening still
  // works and only reading fails.
  ASSERT_EQ(truncate(image_.c_str(), 200 * 1024), 0);
  MountImage('A', image_);
  EXPECT_EQ(ReadDosFile("A:\\FILE.BIN"), Pattern(1500, 1));
  const Result<Handle> handle = dos_.Open("A:\\LATE.BIN", OpenMode::kRead);
  ASSERT_TRUE(handle);
  std::vector<std::uint8_t> buffer(300000);
  codes_.clear();
  EXPECT_EQ(dos_.Read(handle.value, buffer).error, Error::kDataError);
  EXPECT_EQ(codes_, std::vector<std::uint8_t>{0x04});
  ASSERT_EQ(dos_.Close(handle.value), Error::kNone);
  // Cut inside the boot sector, it holds no volume at all.
  ASSERT_EQ(truncate(image_.c_str(), 100), 0);
  MountImage('A', image_);
  EXPECT_EQ(dos_.Open("A:\\FILE.BIN", OpenMode::kRead).error, Error::kGeneralFailure);
}

}  // namespace
}  // namespace platform::dos
