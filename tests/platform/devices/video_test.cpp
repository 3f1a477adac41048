/*
 * Exercises the Video text screen through its own methods and, for the BIOS services, through
 * register-level calls made with the Int10 helper. Each test builds its own Video for a chosen
 * adapter, so no screen state passes from one test to the next. A typical test fills cells, places
 * the cursor, makes a call and then compares cells and cursor with what they should be. Where text
 * moves, FillDistinct makes the rows differ and RowText reads them back, so a moved row can be
 * matched with its content from before the call.
 */
#include "platform/video/video.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/devices/video_bios.h"

namespace platform::video {
namespace {

// Every cell gets its own character, so that moved rows can be recognised.
void FillDistinct(Video& video, std::uint8_t attribute) {
  // Each row starts 7 characters further on than the one above: row 0 begins with '!', row 1 with
  // '('. The values run from '!' to 'z', so a filled cell is never a space and a blanked cell
  // stands out.
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      video.Put(column, row, Cell{static_cast<std::uint8_t>('!' + (row * 7 + column) % 90), attribute});
    }
  }
}

// Both ends are inclusive and the defaults take the whole row. Attributes are left out, so tests
// that care about them look at single cells as well.
std::string RowText(const Video& video, int row, int left = 0, int right = kColumns - 1) {
  std::string text;
  for (int column = left; column <= right; ++column)
    text += static_cast<char>(video.At(column, row).character);
  return text;
}

TEST(VideoTeletype, KeepsTheAttributeOfEachCell) {
  Video video(Adapter::kVga);
  // The two cells get different attributes, so a teletype that wrote one fixed attribute, or
  // carried the first one along, would fail on one of them. The cursor is not placed: the test
  // relies on a new Video starting at column 0, row 0.
  video.Put(0, 0, Cell{' ', 0x1E});
  video.Put(1, 0, Cell{' ', 0x4F});
  video.Teletype('A');
  video.Teletype('B');
  EXPECT_EQ(video.At(0, 0), (Cell{'A', 0x1E}));
  EXPECT_EQ(video.At(1, 0), (Cell{'B', 0x4F}));
  EXPECT_EQ(video.CursorColumn(), 2);
}

TEST(VideoTeletype, ControlCharacters) {
  struct Case {
    const char* name;
    std::uint8_t character;
    int column, row;  // cursor before
    int expected_column, expected_row;
  };
  static const Case kCases[] = {
      {"bell", 0x07, 5, 3, 5, 3},
      {"backspace", 0x08, 5, 3, 4, 3},
      {"backspace at column 0", 0x08, 0, 3, 0, 3},
      {"line feed keeps the column", 0x0A, 5, 3, 5, 4},
      {"carriage return", 0x0D, 5, 3, 0, 3},
  };
  for (const Case& c : kCases) {
    Video video(Adapter::kVga);
    FillDistinct(video, 0x07);
    // Saved before the call and compared at the cursor's old position. For the backspace this
    // shows that moving from column 5 to 4 leaves the character at column 5 alone.
    const Cell under = video.At(c.column, c.row);
    video.SetCursorPosition(c.column, c.row);
    video.Teletype(c.character);
    EXPECT_EQ(video.CursorColumn(), c.expected_column) << c.name;
    EXPECT_EQ(video.CursorRow(), c.expected_row) << c.name;
    EXPECT_EQ(video.At(c.column, c.row), under) << c.name << ": control characters draw nothing";
  }
}

TEST(VideoTeletype, OnlyTheBellSoundsTheBellSink) {
  Video video(Adapter::kVga);
  int bells = 0;
  video.SetBellSink([&bells] { ++bells; });
  for (const std::uint8_t character :
       {std::uint8_t{'A'}, std::uint8_t{0x08}, std::uint8_t{0x0A}, std::uint8_t{0x0D}})
    video.Teletype(character);
  // Checked before the two bells below, because the counter is never reset.
  EXPECT_EQ(bells, 0);
  video.Teletype(0x07);
  video.Teletype(0x07);
  EXPECT_EQ(bells, 2);
}

TEST(VideoTeletype, WrapsAtTheLastColumnAndScrollsTheScreenAtTheBottom) {
  Video video(Adapter::kVga);
  FillDistinct(video, 0x07);
  // Saved now because the scroll makes row 1 the new row 0.
  const std::string second_row = RowText(video, 1);
  // Column 0 of the bottom row gets 0x4F while the rest of the screen has 0x07. The attribute of
  // the new row therefore shows where it was taken from: column 0, not the last column, where the
  // 'X' was written.
  video.Put(0, kRows - 1, Cell{'q', 0x4F});
  video.SetCursorPosition(kColumns - 1, kRows - 1);
  video.Teletype('X');

  EXPECT_EQ(RowText(video, 0), second_row);
  // The 'X' was written on the bottom row, and the scroll that followed lifted it by one.
  EXPECT_EQ(video.At(kColumns - 1, kRows - 2).character, 'X');
  EXPECT_EQ(video.At(0, kRows - 2), (Cell{'q', 0x4F}));
  // The new row takes the attribute found under the cursor once it moved to column 0.
  for (int column = 0; column < kColumns; ++column) {
    ASSERT_EQ(video.At(column, kRows - 1), (Cell{' ', 0x4F})) << "column " << column;
  }
  EXPECT_EQ(video.CursorColumn(), 0);
  EXPECT_EQ(video.CursorRow(), kRows - 1);
}

TEST(VideoWrite, CharAndAttributeRunIntoTheNextRowAndStopAtTheScreenEnd) {
  Video video(Adapter::kVga);
  video.SetCursorPosition(kColumns - 1, 0);
  // Two cells from the last column of row 0 are that cell and column 0 of row 1; column 1 must
  // stay as it was.
  video.WriteCharAttr('x', 0x2A, 2);
  EXPECT_EQ(video.At(kColumns - 1, 0), (Cell{'x', 0x2A}));
  EXPECT_EQ(video.At(0, 1), (Cell{'x', 0x2A}));
  EXPECT_EQ(video.At(1, 1), Cell{});
  EXPECT_EQ(video.CursorColumn(), kColumns - 1) << "the cursor does not move";

  video.SetCursorPosition(kColumns - 2, kRows - 1);
  // Just two cells are left from here to the end of the screen, so a count of 500 has to be cut
  // off there.
  video.WriteCharAttr('y', 0x3B, 500);
  EXPECT_EQ(video.At(kColumns - 2, kRows - 1), (Cell{'y', 0x3B}));
  EXPECT_EQ(video.At(kColumns - 1, kRows - 1), (Cell{'y', 0x3B}));
  EXPECT_EQ(video.At(0, 0), Cell{}) << "nothing wraps round to the top";
}

TEST(VideoWrite, CharacterOnlyKeepsTheAttributes) {
  Video video(Adapter::kVga);
  video.Put(3, 2, Cell{'a', 0x1F});
  video.Put(4, 2, Cell{'b', 0x2E});
  video.SetCursorPosition(3, 2);
  // The count of 2 covers both prepared cells. Their attributes differ, so each must have kept its
  // own.
  video.WriteChar('z', 2);
  EXPECT_EQ(video.At(3, 2), (Cell{'z', 0x1F}));
  EXPECT_EQ(video.At(4, 2), (Cell{'z', 0x2E}));
}

TEST(VideoScroll, MovesOnlyTheWindow) {
  struct Case {
    const char* name;
    bool up;
    int lines;
    int source_offset;  // row of the window's top row's new content, relative to top; -1: blank
  };
  static const Case kCases[] = {
      {"up one", true, 1, 1},
      {"up two", true, 2, 2},
      {"down one", false, 1, -1},
      {"lines 0 clears", true, 0, -1},
      {"more lines than rows clears", true, 9, -1},
      {"down, lines 0 clears", false, 0, -1},
  };
  // The corners are inclusive: four rows (5 to 8) of eleven columns (10 to 20). The case with 9
  // lines therefore asks for more than the window holds.
  const int left = 10, top = 5, right = 20, bottom = 8;
  for (const Case& c : kCases) {
    Video video(Adapter::kVga);
    FillDistinct(video, 0x07);
    // The unscrolled copy is the reference for both the moved rows and the cells outside the
    // window, so it must not share cells with the original.
    Video before = video;
    if (c.up) {
      video.ScrollUp(c.lines, 0x1F, left, top, right, bottom);
    } else {
      video.ScrollDown(c.lines, 0x1F, left, top, right, bottom);
    }
    const std::string blank(right - left + 1, ' ');
    // For "up two" the top row 5 must show what row 7 held before. A negative offset means that
    // the top row is blank.
    const std::string expected_top =
        c.source_offset < 0 ? blank : RowText(before, top + c.source_offset, left, right);
    EXPECT_EQ(RowText(video, top, left, right), expected_top) << c.name;
    // A blanked row takes the fill attribute 0x1F, while a moved row brings its own 0x07 along.
    EXPECT_EQ(video.At(left, top).attribute, c.source_offset < 0 ? 0x1F : 0x07) << c.name;
    // With 1 to 3 lines some rows of the four survive and the freed ones are at the bottom. Counts
    // of 0 or of 4 and more clear the window, which the top row check above covers.
    if (c.up && c.lines > 0 && c.lines < 4) {
      EXPECT_EQ(RowText(video, bottom, left, right), blank) << c.name;
    }
    // Scrolling down by one puts the old row 5 on row 6.
    if (!c.up && c.lines == 1) {
      EXPECT_EQ(RowText(video, top + 1, left, right), RowText(before, top, left, right)) << c.name;
    }
    // Outside the window nothing changed.
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        if (row >= top && row <= bottom && column >= left && column <= right) continue;
        ASSERT_EQ(video.At(column, row), before.At(column, row)) << c.name << " at " << column << "," << row;
      }
    }
  }
}

TEST(VideoScroll, CornersOffTheScreenAreClamped) {
  Video video(Adapter::kVga);
  FillDistinct(video, 0x07);
  // The corner 200,200 is cut to column 79, row 24, and 0 lines clears the window. Column 69 lies
  // just left of it and must keep its filled character, which is never a space.
  video.ScrollUp(0, 0x70, 70, 20, 200, 200);
  EXPECT_EQ(video.At(79, 24), (Cell{' ', 0x70}));
  EXPECT_EQ(video.At(70, 20), (Cell{' ', 0x70}));
  EXPECT_NE(video.At(69, 20).character, ' ');
}

TEST(VideoMode, SettingAModeClearsAndHomesUnlessBit7IsSet) {
  Video video(Adapter::kVga);
  FillDistinct(video, 0x1F);
  video.SetCursorPosition(10, 10);
  video.SetCursorShape(kCursorHidden);
  video.SetBlink(false);
  // Mode 3 with bit 7 set. The bit is a request to keep the cells and not part of the mode number,
  // so Mode() reports 3.
  video.SetMode(0x83);
  EXPECT_NE(video.At(0, 0).character, ' ') << "bit 7 keeps the cells";
  EXPECT_EQ(video.Mode(), 3);
  // Cursor position, shape and blinking are checked only after this second call; after the 0x83
  // call the test looks just at the cells and the mode number.
  video.SetMode(3);
  EXPECT_EQ(video.At(0, 0), Cell{});
  EXPECT_EQ(video.CursorColumn(), 0);
  EXPECT_EQ(video.CursorRow(), 0);
  EXPECT_EQ(video.CursorShape(), 0x0607);
  EXPECT_TRUE(video.Blink());
}

TEST(VideoInt10, CursorAndCellServices) {
  Video video(Adapter::kVga);
  Int10(video, 0x0200, 0, 0, 0x0C22);  // row 12, column 34
  Int10(video, 0x0100, 0, 0x0007);
  // AH=03h returns the position in DX and the shape in CX, so this reads back both calls above.
  const cpu::Registers cursor = Int10(video, 0x0300);
  EXPECT_EQ(cursor.dx, 0x0C22);
  EXPECT_EQ(cursor.cx, 0x0007);

  // AL is the character, BL the attribute and CX the count, so columns 34 to 36 are written. The
  // cursor stays at column 34, which is why AH=08h next reads this cell: attribute 4Eh in AH, 'A'
  // (41h) in AL.
  Int10(video, 0x0941, 0x004E, 3);  // 'A' three times
  EXPECT_EQ(Int10(video, 0x0800).ax, 0x4E41);
  EXPECT_EQ(video.At(36, 12), (Cell{'A', 0x4E}));
  EXPECT_EQ(video.At(37, 12), Cell{});

  // Scroll rows 12-13, columns 34-48 up one line.
  Int10(video, 0x0601, 0x1700, 0x0C22, 0x0D30);
  // Row 13 was never written, so its default attribute 0x07 moves up, while the freed row below
  // takes 0x17 from BH. The two values tell a moved row from a filled one.
  EXPECT_EQ(video.At(36, 12), (Cell{' ', 0x07})) << "row 13 moved up";
  EXPECT_EQ(video.At(36, 13), (Cell{' ', 0x17}));

  // AH holds the number of columns (50h is 80), AL the mode and BH the page.
  const cpu::Registers mode = Int10(video, 0x0F00);
  EXPECT_EQ(mode.ax, 0x5003);
  EXPECT_EQ(mode.bh(), 0);
}

TEST(VideoInt10, AdapterQueriesAnswerOnlyWhereTheBiosHasThem) {
  struct Case {
    Adapter adapter;
    const char* name;
    // AL comes back as 1Ah where the service exists. An expected 0x1A00 is the value passed in,
    // left unchanged.
    std::uint16_t dcc_ax;  // AX after AX=1A00h
    std::uint8_t dcc_bl;
    // The call passes 10h in BL, so 0x10 here means that the adapter did not answer.
    std::uint8_t ega_bl;  // BL after AH=12h BL=10h
    bool blink_switch;    // AX=1003h works
    bool monochrome;
    std::uint8_t mode;
  };
  static const Case kCases[] = {
      {Adapter::kMda, "MDA", 0x1A00, 0x00, 0x10, false, true, 7},
      {Adapter::kHercules, "Hercules", 0x1A00, 0x00, 0x10, false, true, 7},
      {Adapter::kCga, "CGA", 0x1A00, 0x00, 0x10, false, false, 3},
      {Adapter::kEga, "EGA", 0x1A00, 0x00, 0x03, true, false, 3},
      {Adapter::kVga, "VGA", 0x1A1A, 0x08, 0x03, true, false, 3},
      {Adapter::kMcga, "MCGA", 0x1A1A, 0x0C, 0x10, true, false, 3},
  };
  for (const Case& c : kCases) {
    Video video(c.adapter);
    EXPECT_EQ(video.monochrome(), c.monochrome) << c.name;
    EXPECT_EQ(video.Mode(), c.mode) << c.name;

    const cpu::Registers dcc = Int10(video, 0x1A00);
    EXPECT_EQ(dcc.ax, c.dcc_ax) << c.name;
    EXPECT_EQ(dcc.bl(), c.dcc_bl) << c.name;
    EXPECT_EQ(Int10(video, 0x1200, 0x0010).bl(), c.ega_bl) << c.name;

    Int10(video, 0x1003, 0x0000);
    // BL=0 turns blinking off where the function works; elsewhere the initial blinking stays on.
    EXPECT_EQ(video.Blink(), !c.blink_switch) << c.name;
    // Turned off directly so that the next call, which asks for blinking, has a visible effect on
    // adapters that support it and none on the others.
    video.SetBlink(false);
    Int10(video, 0x1003, 0x0001);
    EXPECT_EQ(video.Blink(), c.blink_switch) << c.name;
  }
}

TEST(VideoGeneration, GrowsWithEveryChange) {
  Video video(Adapter::kVga);
  std::uint64_t last = video.generation();
  const auto changed = [&] {
    // Takes the new value as the next baseline, so each check covers just the calls made since the
    // check before it. The comparison asks for growth, not for a step of one, as a single call may
    // count more than once.
    const bool grew = video.generation() > last;
    last = video.generation();
    return grew;
  };
  video.Put(1, 1, Cell{'a', 0x07});
  EXPECT_TRUE(changed());
  video.Teletype('b');
  EXPECT_TRUE(changed());
  video.SetCursorPosition(4, 4);
  EXPECT_TRUE(changed());
  video.SetBlink(false);
  EXPECT_TRUE(changed());
  video.ScrollUp(1, 0x07, 0, 0, 10, 10);
  EXPECT_TRUE(changed());
  (void)video.At(1, 1);
  EXPECT_FALSE(changed()) << "reading changes nothing";
}

}  // namespace
}  // namespace platform::video
