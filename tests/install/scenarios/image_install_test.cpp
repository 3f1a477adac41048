// Installations from and into disk images: a distribution on a floppy image installed headless
// into a partitioned hard-disk image, read back and checked by mtools and fsck.fat.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "install/main_sequence.h"
#include "platform/machine/runner.h"
#include "tests/support/child_process.h"
#include "tests/support/fat_peers.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdist/distribution_writer.h"
#include "tools/mkdist/floppy_set.h"
#include "tools/shr/cli.h"

namespace {

using test_support::FsckFat;
using test_support::MakeFatImage;
using test_support::Mtools;
using test_support::ReadHostFile;

constexpr std::uint64_t kPartitionStart = 1024 * 1024;  // sector 2048
constexpr unsigned kPartitionKilobytes = 40 * 1024;     // over 32 MB: type 06h
constexpr int kKillPoints = 24;

// A file of the sample's sources, and one the build made from them.
std::string Sample(const std::string& relative) {
  return std::string(SAMPLES_DIR) + "/" + relative;
}
std::string Built(const std::string& name) {
  return std::string(SAMPLE_ARCHIVES) + "/" + name;
}

class ImageInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::FatPeersInstalled() || !test_support::ToolInstalled("sfdisk"))
      GTEST_SKIP() << "dosfstools, mtools and sfdisk are not installed";
  }

  // A floppy image holding SAMPLE.EXE (this script and these files after a small program image)
  // and the files beside it.
  std::string Floppy(const std::vector<std::string>& inputs, const std::vector<std::string>& beside = {}) {
    mkdist::CreateOptions options;
    options.output_path = temp_.Join("SAMPLE.EXE");
    options.image_path = temp_.WriteFile("image", "MZ an image that is never looked at");
    for (const std::string& input : inputs) options.inputs.push_back({input, ""});
    mkdist::SilentProgress progress;
    const auto status = mkdist::CreateDistribution(options, progress);
    EXPECT_TRUE(status.ok()) << status.error;
    std::string image = temp_.Join("floppy.img");
    MakeFatImage(image, 1440, {"-n", "SAMPLE"});
    EXPECT_EQ(Mtools("mcopy", image, {options.output_path, "::/SAMPLE.EXE"}).status, 0);
    for (const std::string& file : beside) EXPECT_EQ(Mtools("mcopy", image, {file, "::/"}).status, 0);
    return image;
  }

  // A hard disk with a partition table and one FAT16 partition.
  std::string HardDisk() {
    std::string image = temp_.Join("hd.img");
    {
      std::ofstream file(image, std::ios::binary);
      file.seekp(static_cast<std::streamoff>(kPartitionStart + kPartitionKilobytes * 1024ull - 1));
      file.put('\0');
    }
    const auto partitioned =
        test_support::RunTool({"sh", "-c", "printf 'start=2048, type=06\\n' | sfdisk -q " + image});
    EXPECT_EQ(partitioned.status, 0) << partitioned.err;
    const auto made = test_support::RunTool({"mkfs.fat", "-F", "16", "--offset", "2048", "-n", "DRIVE C",
                                             image, std::to_string(kPartitionKilobytes)});
    EXPECT_EQ(made.status, 0) << made.err;
    return image;
  }

  // floppies: the disks of drive A:, the first in the drive.
  int Run(const std::vector<std::string>& floppies, const std::string& drive_c, const std::string& keys) {
    std::vector<std::string> args;
    for (const std::string& floppy : floppies) args.insert(args.end(), {"--drive", "A=" + floppy});
    args.insert(args.end(), {"--drive", "C=" + drive_c, "--program", "A:\\SAMPLE.EXE", "--keys",
                             temp_.WriteFile("keys", keys), "--screens", temp_.Join("frames")});
    testing::internal::CaptureStdout();
    const int status = platform::RunDosProgram(args, {"install", ""}, install::RunInstall);
    printed_ = testing::internal::GetCapturedStdout();
    return status;
  }

  // Bytes that implode cannot shrink, so that an archive of them is as large as they are.
  static std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
  }

  // The shrink archive ARCHIVE of the files of folder, packed by shr.
  void Pack(const std::string& archive, const std::string& folder) {
    std::ostringstream packed, failed;
    const std::vector<std::string> args = {"create", temp_.Join(archive), "-C", folder, "."};
    EXPECT_EQ(shr::RunCommandLine(args, shr::Console{packed, failed, false}), 0) << failed.str();
  }

  // The partition alone, as fsck.fat takes it.
  std::string Partition(const std::string& image) {
    std::ifstream in(image, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(kPartitionStart));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return temp_.WriteFile("partition.img", bytes);
  }

  test_support::TempDir temp_;
  std::string printed_;
};

TEST_F(ImageInstallTest, TheSampleInstallsFromAFloppyImageIntoAPartitionedHardDisk) {
  const std::string floppy =
      Floppy({Sample("SAMPLE.CFG"), Built("PROGRAM.SHR"), Built("EXAMPLES.SHR"), Sample("files/LETTER.TXT"),
              Sample("files/QUICK.TXT"), Sample("files/DISPLAY.VGA"), Sample("files/DISPLAY.EGA")},
             {Built("INTRO.PCX")});
  const std::string disk = HardDisk();
  // The introduction picture (read from the floppy image), then the sample's seven screens.
  ASSERT_EQ(Run({floppy}, disk, "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"), 0)
      << printed_ << temp_.ReadFile("frames");

  const std::string out = temp_.MakeDir("out");
  const auto copied = Mtools("mcopy", disk + "@@1M", {"-s", "-n", "::/SAMPLE", out});
  ASSERT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(ReadHostFile(out + "/SAMPLE/HELLO.TXT"), ReadHostFile(Sample("program/HELLO.TXT")));
  EXPECT_EQ(ReadHostFile(out + "/SAMPLE/EXAMPLES/DEMO.BAT"), ReadHostFile(Sample("examples/DEMO.BAT")));
  EXPECT_EQ(ReadHostFile(out + "/SAMPLE/DOCS/LETTER.TXT"), ReadHostFile(Sample("files/LETTER.TXT")));
  EXPECT_EQ(ReadHostFile(out + "/SAMPLE/DISPLAY.VGA"), ReadHostFile(Sample("files/DISPLAY.VGA")));
  EXPECT_FALSE(std::filesystem::exists(out + "/SAMPLE/DISPLAY.EGA"));
  EXPECT_NE(ReadHostFile(out + "/SAMPLE/INSTALL.LOG").find("FILE: C:\\SAMPLE\\HELLO.TXT\r\n"),
            std::string::npos);
  const auto attributes = Mtools("mattrib", disk + "@@1M", {"::/SAMPLE/INSTALL.LOG"});
  // Hidden, and no archive bit: the log was given its attributes whole.
  const std::string columns = attributes.out.substr(0, attributes.out.find("::"));
  EXPECT_EQ(columns.find_first_not_of(' '), columns.find('H')) << attributes.out;
  EXPECT_EQ(columns.find_last_not_of(' '), columns.find('H')) << attributes.out;
  const auto fsck = FsckFat(Partition(disk));
  EXPECT_EQ(fsck.status, 0) << fsck.out;
}

TEST_F(ImageInstallTest, AFullImageEndsTheInstallationOnTheDiskFullPath) {
  const std::string script =
      temp_.WriteFile("SAMPLE.CFG", "TITLE \"Big\"\r\nDEFAULTDIR \"C:\\BIG\"\r\nFILE \"BIG.DAT\"\r\n");
  const std::string big = temp_.WriteFile("BIG.DAT", std::string(400 * 1024, 'b'));
  const std::string floppy = Floppy({script, big});
  const std::string target = temp_.Join("target.img");
  MakeFatImage(target, 360);
  const int status = Run({floppy}, target, "<Enter><Enter><Enter><Enter><Enter><Enter>");
  const std::string frames = temp_.ReadFile("frames");
  EXPECT_NE(status, 0);
  // The file given up is removed; the folder made for it stays.
  const auto listing = Mtools("mdir", target, {"-b", "-/", "::"});
  EXPECT_EQ(listing.out, "::/BIG/\n") << listing.out;
  EXPECT_NE((printed_ + frames).find("Disk full writing file C:\\BIG\\BIG.DAT"), std::string::npos)
      << printed_ << frames;
  const auto fsck = FsckFat(target);
  EXPECT_EQ(fsck.status, 0) << fsck.out;
}

// Files already in the image, a read-only one among them, are replaced whole by the new ones.
TEST_F(ImageInstallTest, AnInstallationOverOlderFilesReplacesThem) {
  const std::string script =
      temp_.WriteFile("SAMPLE.CFG",
                      "TITLE \"Again\"\r\nDEFAULTDIR \"C:\\AGAIN\"\r\nOVERWRITEFILE YES\r\n"
                      "FILE \"NEW.DAT\"\r\nFILE \"SHORT.DAT\"\r\nFILE \"LOCKED.DAT\"\r\n");
  const std::map<std::string, std::string> sources = {{"NEW.DAT", std::string(5000, 'n')},
                                                      {"SHORT.DAT", std::string(70000, 's')},
                                                      {"LOCKED.DAT", std::string(3000, 'l')}};
  std::vector<std::string> inputs = {script};
  for (const auto& [name, bytes] : sources) inputs.push_back(temp_.WriteFile("files/" + name, bytes));
  const std::string floppy = Floppy(inputs);
  const std::string target = temp_.Join("target.img");
  MakeFatImage(target, 16 * 1024, {"-F", "16"});
  ASSERT_EQ(Mtools("mmd", target, {"::/AGAIN"}).status, 0);
  for (const std::string name : {"SHORT.DAT", "LOCKED.DAT"}) {
    const std::string old = temp_.WriteFile("old/" + name, std::string(20000, 'o'));
    ASSERT_EQ(Mtools("mcopy", target, {old, "::/AGAIN/" + name}).status, 0);
  }
  ASSERT_EQ(Mtools("mattrib", target, {"+r", "::/AGAIN/LOCKED.DAT"}).status, 0);

  ASSERT_EQ(Run({floppy}, target, "<Enter><Enter>"), 0) << printed_ << temp_.ReadFile("frames");
  const std::string out = temp_.MakeDir("out");
  ASSERT_EQ(Mtools("mcopy", target, {"-s", "-n", "::/AGAIN", out}).status, 0);
  std::map<std::string, std::string> installed;
  for (const auto& entry : std::filesystem::directory_iterator(out + "/AGAIN"))
    installed[entry.path().filename().string()] = ReadHostFile(entry.path());
  EXPECT_EQ(installed, sources);
  const auto fsck = FsckFat(target);
  EXPECT_EQ(fsck.status, 0) << fsck.out;
}

// The sample written by mkdist floppies as two 1.44 MB images, its program archive grown by a
// megabyte and a half that no compression shrinks, so that the archive continues on the second
// disk: installed from them, the disk changed when the installer asks for it.
TEST_F(ImageInstallTest, TheSampleInstallsFromTwoFloppyImagesMadeByMkdist) {
  const std::string noise = Noise(1536 * 1024, 17);
  const std::string members = temp_.MakeDir("program");
  for (const auto& entry : std::filesystem::directory_iterator(Sample("program")))
    std::filesystem::copy(entry.path(), members);
  temp_.WriteFile("program/NOISE.BIN", noise);
  Pack("PROGRAM.SHR", members);
  // The sample's script, with the second disk's INSERTDISK line right after the archive's FILE line.
  std::string script = ReadHostFile(Sample("SAMPLE.CFG"));
  const std::string file_line = "FILE \"PROGRAM.SHR\", GROUP=1";
  const std::size_t at = script.find(file_line);
  ASSERT_NE(at, std::string::npos);
  script.insert(script.find('\n', at) + 1, "INSERTDISK \"Sample disk 2\", \"SAMPLE2\"\r\n");

  mkdist::FloppiesOptions options;
  options.output_path = temp_.Join("disks/SAMPLE.EXE");
  options.first_label = "SAMPLE1";
  for (const std::string& input :
       {temp_.WriteFile("SAMPLE.CFG", script), temp_.Join("PROGRAM.SHR"), Built("EXAMPLES.SHR"),
        Built("INTRO.PCX"), Sample("files/LETTER.TXT"), Sample("files/QUICK.TXT"),
        Sample("files/DISPLAY.VGA"), Sample("files/DISPLAY.EGA")})
    options.inputs.push_back({input, ""});
  std::vector<mkdist::FloppyImage> written;
  const tools::Status made = mkdist::CreateFloppies(options, written);
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_EQ(written.size(), 2u);
  const std::vector<std::string> floppies = {temp_.Join("disks/DISK1.IMG"), temp_.Join("disks/DISK2.IMG")};
  const char* const kLabels[] = {"SAMPLE1", "SAMPLE2"};
  for (std::size_t disk = 0; disk < floppies.size(); ++disk) {
    const auto fsck = FsckFat(floppies[disk]);
    EXPECT_EQ(fsck.status, 0) << fsck.out;
    const auto listing = Mtools("mdir", floppies[disk], {"::"});
    EXPECT_NE(listing.out.find(std::string("Volume in drive : is ") + kLabels[disk]), std::string::npos)
        << listing.out;
  }
  EXPECT_NE(Mtools("mdir", floppies[1], {"-b", "::"}).out.find("::/PROGRAM.S02"), std::string::npos);

  const std::string disk = HardDisk();
  // The picture and the sample's screens up to the files; the second disk when it is asked for,
  // once, as its label is the one the script gives; the last screen and the README.
  ASSERT_EQ(Run(floppies, disk, "<Enter><Enter><Enter><Enter><Enter><Enter><swap A><Enter><Enter><Enter>"), 0)
      << printed_ << temp_.ReadFile("frames");
  const std::string frames = temp_.ReadFile("frames");
  const std::size_t prompt = frames.find("Please insert Sample disk 2");
  ASSERT_NE(prompt, std::string::npos) << frames;
  EXPECT_EQ(frames.find("Please insert", prompt + 1), std::string::npos) << frames;

  const std::string out = temp_.MakeDir("out");
  const auto copied = Mtools("mcopy", disk + "@@1M", {"-s", "-n", "::/SAMPLE", out});
  ASSERT_EQ(copied.status, 0) << copied.err;
  const struct {
    const char* installed;
    std::string source;
  } kFiles[] = {
      {"NOISE.BIN", temp_.Join("program/NOISE.BIN")},
      {"HELLO.TXT", Sample("program/HELLO.TXT")},
      {"README.TXT", Sample("program/README.TXT")},
      {"SAMPLE.BAT", Sample("program/SAMPLE.BAT")},
      {"EXAMPLES/DEMO.BAT", Sample("examples/DEMO.BAT")},
      {"EXAMPLES/COUNT.BAT", Sample("examples/COUNT.BAT")},
      {"DOCS/LETTER.TXT", Sample("files/LETTER.TXT")},
      {"QUICK.TXT", Sample("files/QUICK.TXT")},
      {"DISPLAY.VGA", Sample("files/DISPLAY.VGA")},
  };
  for (const auto& file : kFiles) {
    EXPECT_EQ(ReadHostFile(out + "/SAMPLE/" + file.installed), ReadHostFile(file.source)) << file.installed;
  }
  const auto fsck = FsckFat(Partition(disk));
  EXPECT_EQ(fsck.status, 0) << fsck.out;
}

// An archive over three 360 KB disks, and a file after it on the third: each crossing asks for
// the next disk, and the member cut twice comes out whole.
TEST_F(ImageInstallTest, AnArchiveSplitOverThreeDisksInstallsByteForByte) {
  const std::string noise = Noise(800 * 1024, 29);
  temp_.WriteFile("big/NOISE.BIN", noise);
  Pack("BIG.SHR", temp_.Join("big"));
  mkdist::FloppiesOptions options;
  options.output_path = temp_.Join("disks/SAMPLE.EXE");
  options.kilobytes = 360;
  options.inputs = {{temp_.WriteFile("SAMPLE.CFG",
                                     "TITLE \"Big\"\r\nDEFAULTDIR \"C:\\BIG\"\r\nFILE \"BIG.SHR\"\r\n"
                                     "INSERTDISK \"Disk 2\", \"BIG2\"\r\nINSERTDISK \"Disk 3\", "
                                     "\"BIG3\"\r\nFILE \"LAST.TXT\"\r\n"),
                     ""},
                    {temp_.Join("BIG.SHR"), ""},
                    {temp_.WriteFile("LAST.TXT", "the last file"), ""}};
  std::vector<mkdist::FloppyImage> written;
  const tools::Status made = mkdist::CreateFloppies(options, written);
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_EQ(written.size(), 3u);
  const std::string target = temp_.MakeDir("C");
  ASSERT_EQ(Run({temp_.Join("disks/DISK1.IMG"), temp_.Join("disks/DISK2.IMG"), temp_.Join("disks/DISK3.IMG")},
                target, "<Enter><swap A><Enter><swap A><Enter>"),
            0)
      << printed_ << temp_.ReadFile("frames");
  EXPECT_EQ(ReadHostFile(target + "/BIG/NOISE.BIN"), noise);
  EXPECT_EQ(ReadHostFile(target + "/BIG/LAST.TXT"), "the last file");
}

// A payload of many files, installed by the install program in a child process that is killed
// at points spread over the run. Every file the image holds afterwards under its own name is its
// whole source; only the temporary file of the one being written holds a part. fsck.fat finds no
// cross-link and nothing wrong with a finished file.
TEST_F(ImageInstallTest, AnInstallationKilledAnywhereLeavesItsFinishedFilesIntact) {
  std::string script = "TITLE \"Many\"\r\nDEFAULTDIR \"C:\\MANY\"\r\n";
  std::vector<std::string> inputs;
  std::map<std::string, std::string> sources;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "F" + std::to_string(i) + ".DAT";
    std::string bytes(static_cast<std::size_t>(i * 37 % 9000), static_cast<char>('a' + i % 26));
    sources[name] = bytes;
    inputs.push_back(temp_.WriteFile("files/" + name, bytes));
    script += "FILE \"" + name + "\"\r\n";
  }
  inputs.insert(inputs.begin(), temp_.WriteFile("SAMPLE.CFG", script));
  const std::string floppy = Floppy(inputs);
  const std::string keys = temp_.WriteFile("keys", "<Enter><Enter>");
  const auto install = [&](const std::string& target, std::chrono::milliseconds deadline) {
    return test_support::RunChild({INSTALL_PROGRAM, "--drive", "A=" + floppy, "--drive", "C=" + target,
                                   "--program", "A:\\SAMPLE.EXE", "--keys", keys},
                                  "", deadline);
  };
  const std::string whole = temp_.Join("whole.img");
  MakeFatImage(whole, 16 * 1024, {"-F", "16"});
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(install(whole, std::chrono::seconds(60)).status, 0);
  const auto duration =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);

  for (int point = 1; point <= kKillPoints; ++point) {
    const auto deadline = std::max(std::chrono::milliseconds(1), duration * point / (kKillPoints + 1));
    SCOPED_TRACE("killed after " + std::to_string(deadline.count()) + " ms");
    const std::string target = temp_.Join("killed" + std::to_string(point) + ".img");
    MakeFatImage(target, 16 * 1024, {"-F", "16"});
    install(target, deadline);
    const auto fsck = FsckFat(target);
    EXPECT_EQ(fsck.out.find("ross-link"), std::string::npos) << fsck.out;
    const std::string out = temp_.MakeDir("out" + std::to_string(point));
    Mtools("mcopy", target, {"-s", "-n", "::/MANY", out});
    int partial = 0;
    if (!std::filesystem::exists(out + "/MANY")) continue;
    for (const auto& entry : std::filesystem::directory_iterator(out + "/MANY")) {
      const std::string name = entry.path().filename().string();
      if (name == "INSTALL.$$$") {
        ++partial;
        continue;
      }
      ASSERT_TRUE(sources.count(name)) << name;
      EXPECT_EQ(ReadHostFile(entry.path()), sources[name]) << name;
      EXPECT_EQ(fsck.out.find(name), std::string::npos) << "a finished file: " << fsck.out;
    }
    EXPECT_LE(partial, 1);
  }
}

}  // namespace
