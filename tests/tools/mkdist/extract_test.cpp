// Listing and extracting distribution files: a round trip keeps bytes, dates and attributes; a
// damaged or hostile file is refused without writing anything.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/mkdist/captured_file.h"
#include "tools/mkdist/cli.h"
#include "tools/mkdist/distribution_reader.h"
#include "tools/mkdist/distribution_writer.h"

namespace {

namespace attr = platform::dos::attr;

using mkdist_test::CapturedFile;

// Overwrites four bytes in place, lowest first: 356 is written as 64 01 00 00. Opening for both
// reading and writing keeps the rest of the file, where writing alone would empty it. Each cast
// keeps the low eight bits of the shifted value.
void PatchU32(const std::string& path, std::size_t at, std::uint32_t value) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  for (int i = 0; i < 4; ++i) {
    file.seekp(static_cast<std::streamoff>(at + i));
    file.put(static_cast<char>(value >> (8 * i)));
  }
}

// Builds a distribution in one of two ways, then lists or extracts it into "out". Sizes are fixed
// so that offsets can be worked out by hand: the image has 64 bytes, the script 16 and the data 4.
class ExtractTest : public ::testing::Test {
 protected:
  ExtractTest() {
    image_ = temp_.WriteFile("in/install.exe", std::string(64, 'I'));
    script_ = temp_.WriteFile("in/setup.cfg", "TITLE \"Sample\"\r\n");
    // The length is needed because the first byte is zero, which would otherwise end the string at
    // once.
    data_ = temp_.WriteFile("in/data.bin", std::string("\0\x01\x02\xFF", 4));
    distribution_ = temp_.Join("DIST.EXE");
  }

  // Goes straight to the writer, which takes entries as they are. Names that CreateDistribution
  // refuses, such as duplicates or "../EVIL", can be stored only this way. The assertion inside
  // leaves just this function: a test that calls it runs on after a failure.
  void Write(std::vector<mkdist::PlannedEntry> entries) {
    mkdist::SilentProgress progress;
    const auto status = mkdist::WriteDistribution(distribution_, image_, std::move(entries), progress);
    ASSERT_TRUE(status.ok()) << status.error;
  }

  // Leaves the date and the size unset. The size listed later comes from the file itself, such as
  // 4 for the data.
  mkdist::PlannedEntry Entry(const std::string& name, const std::string& path) {
    mkdist::PlannedEntry entry;
    entry.info.name = name;
    entry.info.attributes = attr::kArchive;
    entry.host_path = path;
    return entry;
  }

  // No names means every entry. Messages go to log_, which lasts for the whole test.
  tools::Status Extract(std::vector<std::string> names = {}) {
    mkdist::ExtractOptions options;
    options.distribution_path = distribution_;
    options.into_directory = temp_.Join("out");
    options.names = std::move(names);
    mkdist::SilentProgress progress;
    return mkdist::ExtractDistribution(options, progress, log_.file());
  }

  // An output folder that was made but left empty counts as nothing written.
  bool OutputEmpty() {
    return !std::filesystem::exists(temp_.Join("out")) || std::filesystem::is_empty(temp_.Join("out"));
  }

  test_support::TempDir temp_;
  CapturedFile log_;
  std::string image_, script_, data_, distribution_;
};

// Goes through CreateDistribution, since that is what reads dates and attributes from the input
// files; entries built by Entry would carry none of them. The data holds a zero byte and 0xFF, so
// a text-style copy would show.
TEST_F(ExtractTest, RoundTripKeepsBytesDatesAndAttributes) {
  ASSERT_TRUE(platform::dos::host::WriteStamp(script_, {0x1CCF, 0x5000}));
  ASSERT_TRUE(platform::dos::host::WriteAttributes(data_, attr::kArchive | attr::kHidden | attr::kReadOnly));
  mkdist::CreateOptions options{distribution_, image_, {{script_, ""}, {data_, ""}}};
  mkdist::SilentProgress progress;
  ASSERT_TRUE(mkdist::CreateDistribution(options, progress).ok());

  const auto status = Extract();
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_EQ(temp_.ReadFile("out/SETUP.CFG"), temp_.ReadFile("in/setup.cfg"));
  EXPECT_EQ(temp_.ReadFile("out/DATA.BIN"), temp_.ReadFile("in/data.bin"));
  EXPECT_EQ(platform::dos::host::ReadStamp(temp_.Join("out/SETUP.CFG")),
            (platform::dos::PackedDateTime{0x1CCF, 0x5000}));
  EXPECT_EQ(platform::dos::host::ReadAttributes(temp_.Join("out/DATA.BIN")),
            attr::kArchive | attr::kHidden | attr::kReadOnly);
  // One line for each extracted entry, in stored order.
  EXPECT_EQ(log_.Text(), "SETUP.CFG\nDATA.BIN\n");
}

TEST_F(ExtractTest, ChosenNamesOnlyAndCaseIgnored) {
  Write({Entry("SETUP.CFG", script_), Entry("DATA.BIN", data_)});
  ASSERT_TRUE(Extract({"data.bin"}).ok());
  EXPECT_TRUE(std::filesystem::exists(temp_.Join("out/DATA.BIN")));
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("out/SETUP.CFG")));
}

// SETUP.CFG exists and is asked for first, yet it must not appear: the chosen names are all
// checked before anything is written.
TEST_F(ExtractTest, UnknownChosenNameWritesNothing) {
  Write({Entry("SETUP.CFG", script_)});
  const auto status = Extract({"SETUP.CFG", "OTHER.TXT"});
  EXPECT_NE(status.error.find("OTHER.TXT"), std::string::npos) << status.error;
  EXPECT_TRUE(OutputEmpty());
}

// The two names differ only in case, which DOS does not tell apart. The second entry is skipped,
// not written over the first, and the log gives it in its stored spelling.
TEST_F(ExtractTest, FirstOfTwoEqualNamesWins) {
  Write({Entry("SAME.TXT", script_), Entry("same.txt", data_)});
  ASSERT_TRUE(Extract().ok());
  EXPECT_EQ(temp_.ReadFile("out/SAME.TXT"), temp_.ReadFile("in/setup.cfg"));
  EXPECT_NE(log_.Text().find("skipped a second entry named same.txt"), std::string::npos);
}

// The bad name comes second, so the names have to be checked before the first file is written.
// From "out", "../EVIL" would land in the test's own folder, which is why that place is looked at
// too.
TEST_F(ExtractTest, HostileEntryNameWritesNothing) {
  Write({Entry("SETUP.CFG", script_), Entry("../EVIL", data_)});
  const auto status = Extract();
  EXPECT_NE(status.error.find("not a valid DOS 8.3 name"), std::string::npos) << status.error;
  EXPECT_TRUE(OutputEmpty());
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("EVIL")));
}

// The listing accepts such names and shows them escaped, while extraction refuses them. Both texts
// can reach a terminal, so neither may hold a raw escape or bell byte.
TEST_F(ExtractTest, HostileEntryNamesAreListedAndReportedEscaped) {
  Write({Entry("SETUP.CFG", script_), Entry("\x1B[2J\x1B]0;x\x07", data_)});
  CapturedFile listing;
  ASSERT_TRUE(mkdist::ListDistribution(distribution_, listing.file()).ok());
  // The refusal, as the command line prints it.
  CapturedFile out, err;
  EXPECT_EQ(
      mkdist::RunMkdist({"extract", "--into", temp_.Join("out"), distribution_}, "", out.file(), err.file()),
      1);
  for (const std::string& text : {listing.Text(), out.Text(), err.Text()}) {
    EXPECT_EQ(text.find_first_of("\x1B\x07"), std::string::npos) << text;
  }
  // The escaped name has 19 characters and overruns its column of 12, so the size, 11 wide, simply
  // follows it.
  EXPECT_NE(listing.Text().find("\\x1B[2J\\x1B]0;x\\x07          4"), std::string::npos) << listing.Text();
  EXPECT_NE(err.Text().find("\"\\x1B[2J\\x1B]0;x\\x07\" is not a valid DOS 8.3 name"), std::string::npos)
      << err.Text();
}

// Each row changes one number in a sound file. The loop points the second header's next offset
// back at 64, the first header. Byte 16 of a header is the data size. The trailer's offset
// 0xFFFFFFF0 plus a 276-byte header would wrap to 260 in 32 bits, so a bounds check done in that
// width would accept it.
TEST_F(ExtractTest, DamagedFilesAreReportedAndNotExtracted) {
  struct Case {
    const char* what;
    std::size_t patch_at;  // from the file's start; SIZE_MAX: the trailer's magic
    std::uint32_t value;
    const char* message_part;
  };
  // Layout: image 64 bytes, header 1 at 64, data 16, header 2 at 356, data 4, trailer at 636.
  const Case cases[] = {
      {"a loop", 356, 64, "loops back"},
      {"a header outside the file", 356, 100000, "outside the file"},
      {"data outside the file", 356 + 16, 100000, "runs past the end"},
      {"a trailer's first offset outside the file", 636 + 8, 0xFFFFFFF0u, "outside the file"},
      {"a damaged magic", 636, 0x30322F31, "no payload"},
      {"no first entry", 636 + 8, 0, "no payload"},
  };
  for (const Case& c : cases) {
    // Written anew for each row, because the patch before it damaged the file.
    Write({Entry("SETUP.CFG", script_), Entry("DATA.BIN", data_)});
    // 64 + 276 + 16 + 276 + 4 + 16. If the layout changes, this stops the test before a patch
    // lands on the wrong field.
    ASSERT_EQ(std::filesystem::file_size(distribution_), 652u);
    PatchU32(distribution_, c.patch_at, c.value);
    CapturedFile listing;
    const auto listed = mkdist::ListDistribution(distribution_, listing.file());
    EXPECT_NE(listed.error.find(c.message_part), std::string::npos) << c.what << ": " << listed.error;
    const auto extracted = Extract();
    // Whatever the damage is, the message also says that nothing was written, and the next check
    // proves it.
    EXPECT_NE(extracted.error.find("nothing extracted"), std::string::npos)
        << c.what << ": " << extracted.error;
    EXPECT_TRUE(OutputEmpty()) << c.what;
  }
}

TEST_F(ExtractTest, ListShowsEveryEntry) {
  mkdist::PlannedEntry script = Entry("SETUP.CFG", script_);
  script.info.stamp = {0x1CCF, 0x5000};
  script.info.attributes = attr::kArchive | attr::kReadOnly;
  Write({script, Entry("DATA.BIN", data_)});
  CapturedFile listing;
  ASSERT_TRUE(mkdist::ListDistribution(distribution_, listing.file()).ok());
  const std::string text = listing.Text();
  // The two dashes stand for attributes that are not set. The date and time are 0x1CCF and 0x5000
  // unpacked.
  EXPECT_NE(text.find("SETUP.CFG            16  R--A  1994-06-15  10:00:00"), std::string::npos) << text;
  EXPECT_NE(text.find("DATA.BIN              4"), std::string::npos) << text;
  // The sum counts the data alone, 16 + 4, without headers or image.
  EXPECT_NE(text.find("2 entries, 20 bytes"), std::string::npos) << text;
}

}  // namespace
