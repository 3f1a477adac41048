/*
 * Checks windowed text output on top of a Video: positioning, wrapping, scrolling, colours and
 * clearing. TextOutput takes coordinates that count from 1 and are relative to its window, while
 * Video cells count from 0 over the whole screen. The tests therefore write through one and read
 * cells through the other. Window, wrap setting, colours and cursor persist between calls, so
 * later steps of a test build on earlier ones.
 */
#include "platform/video/text_output.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::video {
namespace {

// Both column limits are inclusive. Tests often read a column beyond the window to show that its
// neighbours were not touched.
std::string ScreenRow(const Video& video, int row_1based, int left_1based, int right_1based) {
  std::string text;
  for (int column = left_1based; column <= right_1based; ++column) {
    text += static_cast<char>(video.At(column - 1, row_1based - 1).character);
  }
  return text;
}

class TextOutputTest : public ::testing::Test {
 protected:
  // Declared before text, which is constructed from it.
  Video video{Adapter::kVga};
  TextOutput text{video};
};

TEST_F(TextOutputTest, PositionsAreRelativeToTheWindowAndOneBased) {
  // The arguments are left, top, right and bottom, giving 20 columns by 5 rows. Position (20, 5)
  // is thus screen cell (29, 9) counted from 0.
  text.SetWindow(11, 6, 30, 10);
  text.GotoXY(1, 1);
  text.Write("A");
  text.GotoXY(20, 5);
  text.Write("Z");
  EXPECT_EQ(video.At(10, 5).character, 'A');
  EXPECT_EQ(video.At(29, 9).character, 'Z');
}

TEST_F(TextOutputTest, PositionsOutsideTheWindowAreClamped) {
  struct Case {
    int column, row;
    int expected_x, expected_y;
  };
  // Column and row are limited separately, to 1 to 20 and 1 to 5, so (21, 3) loses only its excess
  // column.
  static const Case kCases[] = {
      {1, 1, 1, 1}, {20, 5, 20, 5}, {21, 3, 20, 3}, {99, 99, 20, 5},
      {3, 6, 3, 5}, {0, 0, 1, 1},   {-4, 2, 1, 2},
  };
  text.SetWindow(11, 6, 30, 10);
  for (const Case& c : kCases) {
    text.GotoXY(c.column, c.row);
    EXPECT_EQ(text.WhereX(), c.expected_x) << "gotoxy " << c.column << "," << c.row;
    EXPECT_EQ(text.WhereY(), c.expected_y) << "gotoxy " << c.column << "," << c.row;
    EXPECT_EQ(video.CursorColumn(), 10 + c.expected_x - 1) << "hardware cursor follows";
    EXPECT_EQ(video.CursorRow(), 5 + c.expected_y - 1) << "hardware cursor follows";
  }
}

TEST_F(TextOutputTest, WithoutWrappingOutputIsClippedAtTheRightEdge) {
  text.SetWindow(11, 6, 15, 8);
  text.SetWrap(false);
  text.GotoXY(3, 1);
  // Three columns remain from column 3, so "abc" fits and "defg" is dropped. The cursor then
  // reports the last column, 5, rather than one past it.
  text.Write("abcdefg");
  EXPECT_EQ(ScreenRow(video, 6, 10, 16), "   abc ");
  EXPECT_EQ(ScreenRow(video, 7, 11, 15), "     ") << "nothing wraps to the next row";
  EXPECT_EQ(text.WhereX(), 5);
  EXPECT_EQ(text.WhereY(), 1);
  // A carriage return brings output back into the window.
  text.Write("\rX");
  EXPECT_EQ(ScreenRow(video, 6, 11, 15), "X abc");
}

TEST_F(TextOutputTest, WithWrappingOutputGoesOnInTheNextRowAndScrollsTheWindow) {
  text.SetWindow(11, 6, 15, 7);
  text.Write("abcdefg");
  EXPECT_EQ(ScreenRow(video, 6, 11, 15), "abcde");
  EXPECT_EQ(ScreenRow(video, 7, 11, 15), "fg   ");
  // Three characters complete the bottom row. The 'k' needs another row, so the window scrolls and
  // "abcde" is lost.
  text.Write("hijkl");
  EXPECT_EQ(ScreenRow(video, 6, 11, 15), "fghij");
  EXPECT_EQ(ScreenRow(video, 7, 11, 15), "kl   ");
}

TEST_F(TextOutputTest, LineControlsStayInsideTheWindow) {
  text.SetWindow(11, 6, 15, 7);
  text.SetWrap(false);
  // Backspace only moves the cursor, and the X then overwrites the 'b'.
  text.Write("ab\bX\r\nc");
  EXPECT_EQ(ScreenRow(video, 6, 11, 15), "aX   ");
  // The cursor is in column 2 of the bottom row after 'c'. The line feed moves that row up and the
  // 'd' lands in column 2.
  text.Write("\nd");
  EXPECT_EQ(ScreenRow(video, 6, 11, 15), "c    ");
  EXPECT_EQ(ScreenRow(video, 7, 11, 15), " d   ") << "LF keeps the column, scrolls at the bottom";
  EXPECT_EQ(video.At(9, 5).character, ' ');
}

TEST_F(TextOutputTest, AttributeFromColours) {
  struct Case {
    int background, text_color;
    std::uint8_t attribute;
  };
  // The background goes in the high four bits and the low four bits of the text colour below it. A
  // text colour of 16 or more also sets bit 7: background 1 with text 30 gives 10h + 0Eh + 80h =
  // 9Eh.
  static const Case kCases[] = {
      {0, 7, 0x07}, {1, 15, 0x1F}, {7, 0, 0x70}, {11, 16, 0xB0}, {1, 30, 0x9E}, {3, 16 + 7, 0xB7},
  };
  for (const Case& c : kCases) {
    text.SetBackground(c.background);
    text.SetTextColor(c.text_color);
    EXPECT_EQ(text.Attribute(), c.attribute) << "background " << c.background << " text " << c.text_color;
    EXPECT_EQ(text.TextColor(), c.text_color);
    EXPECT_EQ(text.Background(), c.background);
  }
}

TEST_F(TextOutputTest, ClearFillsOnlyTheWindowAndHomes) {
  // Column 10 in screen terms, just left of the window, so it would be erased if clearing reached
  // too far.
  video.Put(9, 5, Cell{'o', 0x07});
  text.SetWindow(11, 6, 20, 8);
  text.SetBackground(4);
  text.SetTextColor(14);
  text.GotoXY(5, 2);
  text.Clear();
  // Blanks take the current colours: 4 * 16 + 14 is 4Eh.
  EXPECT_EQ(video.At(10, 5), (Cell{' ', 0x4E}));
  EXPECT_EQ(video.At(19, 7), (Cell{' ', 0x4E}));
  EXPECT_EQ(video.At(20, 7), Cell{});
  EXPECT_EQ(video.At(9, 5), (Cell{'o', 0x07}));
  EXPECT_EQ(text.WhereX(), 1);
  EXPECT_EQ(text.WhereY(), 1);
}

TEST_F(TextOutputTest, ScrollMovesTheWindowRowsByOne) {
  text.SetWindow(11, 6, 15, 8);
  text.SetWrap(false);
  text.Write("aaaaaXX");
  text.GotoXY(1, 2);
  text.Write("bbbbb");
  text.GotoXY(1, 3);
  text.Write("ccccc");
  // Cell (15, 6) is column 16 of row 7, and it must stay there while the window rows move past it.
  video.Put(15, 6, Cell{'#', 0x07});  // right of the window

  text.ScrollUp();
  EXPECT_EQ(ScreenRow(video, 6, 11, 16), "bbbbb ");
  EXPECT_EQ(ScreenRow(video, 7, 11, 16), "ccccc#");
  EXPECT_EQ(ScreenRow(video, 8, 11, 16), "      ");
  // The row pushed out by scrolling up is gone, so scrolling down brings in a blank row at the
  // top.
  text.ScrollDown();
  EXPECT_EQ(ScreenRow(video, 6, 11, 16), "      ");
  EXPECT_EQ(ScreenRow(video, 7, 11, 16), "bbbbb#");
  EXPECT_EQ(ScreenRow(video, 8, 11, 16), "ccccc ");
}

TEST_F(TextOutputTest, AWindowOffTheScreenIsIgnored) {
  text.SetWindow(5, 5, 10, 10);
  // Right edge 81 is past the 80 columns, and the next call has its corners reversed. Both must
  // leave the first window in force.
  text.SetWindow(70, 1, 81, 25);
  text.SetWindow(10, 10, 5, 5);
  const TextWindow window = text.Window();
  EXPECT_EQ(window.left, 5);
  EXPECT_EQ(window.top, 5);
  EXPECT_EQ(window.right, 10);
  EXPECT_EQ(window.bottom, 10);
}

TEST(TextOutputConfig, ReportsTheAdapter) {
  Video mda(Adapter::kMda);
  const VideoConfig config = TextOutput(mda).QueryVideoConfig();
  EXPECT_EQ(config.adapter, Adapter::kMda);
  EXPECT_TRUE(config.monochrome);
  EXPECT_EQ(config.mode, 7);
  Video vga(Adapter::kVga);
  EXPECT_FALSE(TextOutput(vga).QueryVideoConfig().monochrome);
}

TEST(TextOutputCursor, ShapeGoesToTheAdapter) {
  Video video(Adapter::kVga);
  TextOutput text(video);
  text.SetCursorShape(kCursorHidden);
  // The shape is visible on the adapter as well as through text, so the two cannot disagree.
  EXPECT_EQ(video.CursorShape(), kCursorHidden);
  EXPECT_EQ(text.CursorShape(), kCursorHidden);
}

}  // namespace
}  // namespace platform::video
