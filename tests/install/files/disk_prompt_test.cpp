/*
 * Checks the prompt for an install disk: which disk it accepts, what text it shows and where, and
 * what it does to the open payload. Each test starts a scenario, builds a distribution whose
 * script holds the INSERTDISK entry, runs start-up with a key script and calls PromptForDisk
 * directly. Every wait for a key leaves a frame, so the number of frames tells how often the user
 * was asked. Drives with particular labels must be added before Start, because the machine is
 * built from them there.
 */
#include "install/files/disk_prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "install/installer.h"
#include "install/payload.h"
#include "tests/install/files/install_scenario.h"

namespace install {
namespace {

using files_test::Describe;
using files_test::Frame;
using files_test::Scenario;
using files_test::Shows;

// The row of the frame holding text, and the column where it starts; -1 when absent.
std::pair<int, int> Find(const Frame& frame, std::string_view text) {
  // Rows are searched from the top and the first match wins, so a text shown twice gives its upper
  // place.
  for (int row = 0; row < platform::video::kRows; ++row) {
    const std::size_t at = frame.Row(row).find(text);
    if (at != std::string::npos) return {row, static_cast<int>(at)};
  }
  return {-1, -1};
}

class DiskPromptTest : public ::testing::Test {
 protected:
  // Needs a started scenario. The index picks an entry of the script's INSERTDISK list, and
  // missing names a file to report above the request.
  void Run(std::string_view script, std::string_view keys, std::size_t index,
           std::optional<std::string_view> missing = std::nullopt) {
    s.MakeDistribution(std::string("DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\n") + std::string(script),
                       {{"PAYLOAD.TXT", "only in the payload"}});
    s.Prepare(keys);
    PromptForDisk(s.installer->files_run, index, missing);
  }
  Scenario s;
};

TEST_F(DiskPromptTest, ALabelOfElevenCharactersMatchesItsDotForm) {
  // Eleven characters fill a DOS name of eight plus three, which is written INSTALLD.ISK. The
  // script gives the label without the dot and in lower case, and it still has to match at the
  // first Enter.
  s.AddDrive('A', {"INSTALLDISK"});
  s.Start();
  Run("INSERTDISK: \"the program disk\" \"installdisk\"\n", "<Enter>", 0);
  ASSERT_EQ(s.front_end->key_frames().size(), 1u) << "accepted at the first prompt";
  EXPECT_TRUE(Shows(s.front_end->key_frames()[0], "Please insert the program disk"));
  EXPECT_TRUE(Shows(s.front_end->key_frames()[0], " [Esc] to quit."));
}

TEST_F(DiskPromptTest, ADiskWithoutALabelIsAskedForAgain) {
  s.AddDrive('A', {"", "DISK2"});
  s.Start();
  // The first two answers find the unlabelled disk in the drive; the third comes after the swap to
  // DISK2.
  Run("INSERTDISK: \"Disk 2\" \"DISK2\"\n", "<Enter><Enter><swap A><Enter>", 0);
  EXPECT_EQ(s.front_end->key_frames().size(), 3u);
}

TEST_F(DiskPromptTest, NoLabelAcceptsAnyDiskAndTheDescriptionDefaults) {
  s.Start();
  Run("INSERTDISK: \"\"\n", "x", 0);
  ASSERT_EQ(s.front_end->key_frames().size(), 1u);
  EXPECT_TRUE(Shows(s.front_end->key_frames()[0], "Please insert the next disk"));
}

TEST_F(DiskPromptTest, AMissingFileShowsTwoLinesTheShorterCentred) {
  s.Start();
  Run("INSERTDISK: \"Disk 2\"\n", "<Enter>", 0, "LOST.TXT");
  const Frame& frame = s.front_end->key_frames().at(0);
  const std::string longer = "File not found on the install disk: LOST.TXT";
  const std::string shorter = "Please insert Disk 2";
  const auto [long_row, long_column] = Find(frame, longer);
  const auto [short_row, short_column] = Find(frame, shorter);
  ASSERT_GE(long_row, 0) << Describe(frame);
  ASSERT_GE(short_row, 0) << Describe(frame);
  EXPECT_EQ(short_row, long_row + 1);
  // The longer line has 44 characters, so the window is 46 wide and starts at column 17, with that
  // line at 18. The shorter has 20 and is moved in by (44 - 20) / 2 = 12, which puts it at column
  // 30.
  const int width = static_cast<int>(longer.size()) + 2;
  const int window = (80 - width) / 2;  // 0-based column of the window
  EXPECT_EQ(long_column, window + 1);
  EXPECT_EQ(short_column, window + static_cast<int>(longer.size() - shorter.size()) / 2 + 1);
}

TEST_F(DiskPromptTest, AnEntryOutsideTheListAsksForTheNextDisk) {
  s.Start();
  Run("", "<Enter>", 7);
  EXPECT_TRUE(Shows(s.front_end->key_frames().at(0), "Please insert the next disk"));
}

TEST_F(DiskPromptTest, TheFirstPromptClosesThePayload) {
  s.Start();
  s.MakeDistribution("DEFAULTDIR: C:\\APP NOASKDIR NOASKDRIVE\nINSERTDISK: \"Disk 2\"\n",
                     {{"PAYLOAD.TXT", "only in the payload"}});
  s.Prepare("<Enter>");
  // Opened before the prompt, both to show that the payload can be read until then and to keep an
  // entry open across its closing.
  std::unique_ptr<SourceFile> before = OpenSource(*s.installer, "A:\\PAYLOAD.TXT");
  ASSERT_NE(before, nullptr);
  PromptForDisk(s.installer->files_run, 0, std::nullopt);
  EXPECT_TRUE(s.installer->payload.payload_disabled);
  EXPECT_EQ(OpenSource(*s.installer, "A:\\PAYLOAD.TXT"), nullptr);
  std::uint8_t byte = 0;
  EXPECT_EQ(ReadSource(*s.installer, *before, std::span(&byte, 1)), -1) << "an entry opened before fails";
  // The entry is handed over and closed even though its payload is gone.
  CloseSource(*s.installer, std::move(before));
}

TEST_F(DiskPromptTest, LongLinesAreShortenedToFitTheScreen) {
  s.Start();
  const std::string description(110, 'd');
  Run("INSERTDISK: \"" + description + "\"\n", "<Enter>", 0);
  const Frame& frame = s.front_end->key_frames().at(0);
  // The full line would take 14 + 110 = 124 characters. Cut to 78, it keeps the 14 of "Please
  // insert ", three dots and 61 of the description.
  const auto [row, column] = Find(frame, "Please insert ...ddd");
  ASSERT_GE(row, 0) << Describe(frame);
  EXPECT_EQ(column, 1) << "a 78-character line in an 80-column window";
}

}  // namespace
}  // namespace install
