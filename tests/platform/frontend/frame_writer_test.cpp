/*
 * Checks the text form of a screen: a header with frame number and reason, one line per row, and
 * on request hex attribute rows and a cursor line. The tests write into a string stream and
 * compare it whole, by part or line by line.
 */
#include "platform/frontend/frame_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform::frontend {
namespace {

// Cells not set here come out as spaces with attribute 07h. The cell with character 0 also prints
// as a space, so only its 70h shows in the attribute rows. The cursor is counted from 0 here but
// from 1 in the output, so (2, 1) is written as "3 2".
ScreenImage SmallScreen() {
  ScreenImage image(4, 2);
  image.At(0, 0) = {0xC9, 0x1F};
  image.At(1, 0) = {'A', 0x4E};
  image.At(3, 1) = {0x00, 0x70};
  image.cursor_column = 2;
  image.cursor_row = 1;
  image.cursor_shape = 0x0607;
  return image;
}

TEST(FrameWriter, TextOnly) {
  std::ostringstream out;
  WriteFrame(out, 3, "key", SmallScreen(), FrameAttributes::kWithout);
  EXPECT_EQ(out.str(),
            "=== frame 3: key ===\n"
            "╔A  \n"
            "    \n");
}

TEST(FrameWriter, WithAttributesAndCursor) {
  std::ostringstream out;
  WriteFrame(out, 1, "exit 125", SmallScreen(), FrameAttributes::kWith);
  EXPECT_EQ(out.str(),
            "=== frame 1: exit 125 ===\n"
            "╔A  \n"
            "    \n"
            "1F4E0707\n"
            "07070770\n"
            "cursor 3 2 0607\n");
}

TEST(FrameWriter, HiddenCursorShowsAs2000) {
  ScreenImage image = SmallScreen();
  // Bit 2000h hides the cursor, and the writer then drops the scan lines: 2607h is written as
  // 2000.
  image.cursor_shape = 0x2607;
  std::ostringstream out;
  WriteFrame(out, 1, "key", image, FrameAttributes::kWith);
  EXPECT_NE(out.str().find("\ncursor 3 2 2000\n"), std::string::npos) << out.str();
}

TEST(FrameWriter, FullScreenHasTwentyFiveRowsOfEightyCharacters) {
  ScreenImage image(video::kColumns, video::kRows);
  image.At(79, 24) = {0xDB, 0x07};
  std::ostringstream out;
  WriteFrame(out, 1, "key", image, FrameAttributes::kWith);
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "=== frame 1: key ===");
  for (int row = 0; row < 24; ++row) {
    std::getline(lines, line);
    EXPECT_EQ(line, std::string(80, ' ')) << "row " << row;
  }
  std::getline(lines, line);
  EXPECT_EQ(line, std::string(79, ' ') + "█");
  for (int row = 0; row < 25; ++row) {
    std::getline(lines, line);
    // Two hex digits for each of 80 cells.
    EXPECT_EQ(line.size(), 160u) << "attribute row " << row;
  }
  std::getline(lines, line);
  EXPECT_EQ(line, "cursor 1 1 0607");
  EXPECT_FALSE(std::getline(lines, line));
}

}  // namespace
}  // namespace platform::frontend
