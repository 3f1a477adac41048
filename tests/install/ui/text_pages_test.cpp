// The text block window and the README viewer.

#include "install/ui/text_pages.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "install/payload.h"
#include "install/readme.h"
#include "install/ui/keys.h"
#include "install/ui/screen.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

using install::Escape;
namespace key = install::key;

// The width is taken from the longest line before the lines are moved into the block, because the
// moved-from vector can no longer be measured.
install::TextBlock Block(std::vector<std::string> lines) {
  install::TextBlock block;
  for (const std::string& line : lines) block.width = std::max(block.width, line.size());
  block.lines = std::move(lines);
  return block;
}

class TextBlockTest : public UiTest {};

TEST_F(TextBlockTest, WindowIsSizedToTheTextAndCentred) {
  DrawTitleScreen();
  // The one 57-character line sets the window's width, and as the fourth line it lands on row 9:
  // the top frame is on row 5 and the text starts on row 6.
  std::vector<std::string> lines(14, "short line");
  lines[3] = std::string(57, 'w');
  // The key has to be queued before the call, since ShowTextBlock waits for it and that wait
  // records the frame examined below.
  Type(" ");
  install::ShowTextBlock(installer_->screen, Block(lines), Escape::kAsksToQuit);

  // 14 lines of at most 57 characters: 60 x 16 at column 11, row 5.
  ASSERT_EQ(frames().size(), 1u);
  // The top edge is two corners and 58 line characters, which makes 60. With 80 columns, (80 - 60)
  // / 2 = 10 columns stay free on the left, so the frame starts at column 11 and ends at 70.
  EXPECT_EQ(FrameRow(0, 5, 11, 60), "\xDA" + std::string(58, '\xC4') + "\xBF");
  EXPECT_EQ(FrameRow(0, 20, 11, 1), "\xC0");
  EXPECT_EQ(FrameRow(0, 20, 70, 1), "\xD9");
  EXPECT_EQ(FrameRow(0, 6, 12, 10), "short line");
  // The interior is 58 cells wide, one more than the longest line, so a blank follows the text
  // before the frame.
  EXPECT_EQ(FrameRow(0, 9, 12, 58), std::string(57, 'w') + " ");
  EXPECT_EQ(FrameAttribute(0, 12, 6), AttributeOf(1, 7));
  // Column 10 lies just left of the frame and must still hold the background pattern.
  EXPECT_EQ(FrameRow(0, 5, 10, 1), "\xB0");
  // Removed after the key.
  EXPECT_EQ(Row(9), std::string(80, '\xB0'));
}

TEST_F(TextBlockTest, DeclinedQuitDrawsTheBlockAgainAndWaitsAgain) {
  DrawTitleScreen();
  std::vector<std::string> lines;
  // The leading zero keeps each line at 7 characters, so the block's width does not depend on the
  // number.
  for (int i = 1; i <= 20; ++i) lines.push_back("Line " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  // Three keys give three waits: Esc ends the first and brings up the question, "n" declines it,
  // and Enter closes the block once it has been drawn again.
  Press(key::kEsc);
  Type("n");
  Press(key::kEnter);
  install::ShowTextBlock(installer_->screen, Block(lines), Escape::kAsksToQuit);

  // 20 lines: rows 2-23, 10 wide at column 36; line 19 is on row 21, under the quit question.
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(FrameRow(0, 21, 37, 7), "Line 19");
  EXPECT_EQ(FrameRow(1, 22, 28, 26), "Do you wish to quit (y/n)?");
  EXPECT_EQ(FrameRow(1, 21, 37, 7), std::string(7, ' '));
  EXPECT_EQ(FrameRow(2, 21, 37, 7), "Line 19");
  EXPECT_EQ(FrameRow(2, 23, 36, 1), "\xC0");
  // Row 24 is just below the block, and the pattern there shows that nothing of the question's
  // window is left.
  EXPECT_EQ(FrameRow(2, 24, 1, 80), std::string(80, '\xB0'));
}

TEST_F(TextBlockTest, BlockLargerThanTheScreenIsCutToIt) {
  DrawTitleScreen();
  // An earlier window leaves its text window behind; the block must not be drawn into it.
  install::OpenWindow(installer_->screen, install::FrameStyle::kSingle, 19, 10, 44, 8, {1, 7});
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("Line " + std::to_string(i));
  // The overlong text is the first line, so a failure to clip it would show on row 2, against the
  // right frame.
  lines[0] = std::string(100, 'w');
  Type(" ");
  install::ShowTextBlock(installer_->screen, Block(lines), Escape::kAsksToQuit);

  // 102 x 27 is cut to the whole screen: the frame on rows 1 and 25, columns 1 and 80.
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_EQ(FrameRow(0, 1, 1, 80), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(FrameRow(0, 25, 1, 80), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(FrameRow(0, 2, 1, 80), "\xB3" + std::string(78, 'w') + "\xB3");
  // Row 1 is the frame, so row n shows line n - 1.
  EXPECT_EQ(FrameRow(0, 12, 1, 9), "\xB3Line 11 ");
  // The 23 rows of the interior show lines 1-23; lines 24 and 25 are not written over line 23.
  EXPECT_EQ(FrameRow(0, 24, 1, 9), "\xB3Line 23 ");
  // These 42 cells are the interior of the earlier window. Finding the pattern in them shows that
  // removal paints the background there and does not bring that window back.
  EXPECT_EQ(Row(12, 20, 42), std::string(42, '\xB0'));  // removed again
}

// With Escape::kReturned, Esc ends the wait without the quit question, so there is a single frame
// and no declined quit is noted on the screen object.
TEST_F(TextBlockTest, ExitMessageWindowTakesEscLikeAnyKey) {
  Press(key::kEsc);
  install::ShowTextBlock(installer_->screen, Block({"Goodbye"}), Escape::kReturned);
  EXPECT_EQ(frames().size(), 1u);
  EXPECT_FALSE(installer_->screen.quit_declined());
}

// Each test stores the file's bytes, queues its keys and then calls Show, which returns only when
// the viewer has been left. The pages are afterwards read from the recorded frames.
class ReadmeTest : public UiTest {
 protected:
  void WriteReadme(const std::string& bytes) { readme_ = bytes; }

  // "Line %02d" gives exactly 7 characters for counts up to 99, the same number of cells that
  // Shown reads.
  static std::string NumberedLines(int count, const char* line_end) {
    std::string text;
    for (int line = 1; line <= count; ++line) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "Line %02d", line);
      text += buffer;
      text += line_end;
    }
    return text;
  }

  void Show() {
    // The viewer gets the contents through a callback that reads readme_ at the time of the call,
    // so WriteReadme has to come before Show.
    install::ShowReadme(installer_->screen, "C:\\README.TXT", [this] { return readme_; });
  }

  // The viewer's interior is columns 4-77, rows 5-22.
  std::string Shown(std::size_t frame, int interior_row) const {
    // Interior rows count from 1: row 1 is screen row 5 and row 18 is screen row 22.
    return FrameRow(frame, 4 + interior_row, 4, 7);
  }

  std::string readme_;
};

TEST_F(ReadmeTest, PagingKeysOnAFortyLineFile) {
  DrawTitleScreen();
  WriteReadme(NumberedLines(40, "\r\n"));
  for (std::uint16_t code :
       {key::kPgDn, key::kPgDn, key::kEnd, key::kHome, key::kUp, key::kPgUp, key::kEnter}) {
    Press(code);
  }
  Show();

  // A frame is recorded at each wait, before its key is taken, so frame 0 is the opening page and
  // frame n shows the effect of the n-th key. An assertion is used because the checks below index
  // these frames.
  ASSERT_EQ(frames().size(), 7u);
  // The viewer shows 18 lines. From top 0, PgDn goes to 18, and the next would reach 36 but is
  // held at 40 - 18 = 22, which keeps the last page full.
  static const struct {
    std::size_t frame;
    const char* first;
    const char* last;
  } kPages[] = {
      {0, "Line 01", "Line 18"},  // start
      {1, "Line 19", "Line 36"},  // PgDn
      {2, "Line 23", "Line 40"},  // PgDn: top 22 = lines - 18
      {3, "Line 23", "Line 40"},  // End keeps top 22
      {4, "Line 01", "Line 18"},  // Home
      {5, "Line 01", "Line 18"},  // Up on the first page
      {6, "Line 01", "Line 18"},  // PgUp on the first page
  };
  for (const auto& page : kPages) {
    EXPECT_EQ(Shown(page.frame, 1), page.first) << "frame " << page.frame;
    EXPECT_EQ(Shown(page.frame, 18), page.last) << "frame " << page.frame;
  }
  EXPECT_EQ(FrameRow(0, 4, 3, 1), "\xC9");
  // The title centred on the top row: pad (76 - 13) / 2 = 31.
  EXPECT_EQ(FrameRow(0, 4, 33, 15),
            "\xCD"
            "C:\\README.TXT"
            "\xCD");
  EXPECT_EQ(FrameRow(0, 25, 1, 20), " [Enter] to continue");
  // The window stays after Enter.
  EXPECT_EQ(Row(5, 4, 7), "Line 01");
}

TEST_F(ReadmeTest, ArrowsScrollOneLine) {
  WriteReadme(NumberedLines(40, "\r\n"));
  for (std::uint16_t code :
       {key::kDown, key::kDown, key::kUp, key::kEnd, key::kDown, key::kUp, key::kPgUp, key::kEnter}) {
    Press(code);
  }
  Show();
  ASSERT_EQ(frames().size(), 8u);
  static const struct {
    std::size_t frame;
    const char* first;
    const char* last;
  } kPages[] = {
      {1, "Line 02", "Line 19"}, {2, "Line 03", "Line 20"}, {3, "Line 02", "Line 19"},
      {4, "Line 23", "Line 40"}, {5, "Line 23", "Line 40"},  // Down on the last page does nothing
      {6, "Line 22", "Line 39"}, {7, "Line 04", "Line 21"},
  };
  for (const auto& page : kPages) {
    EXPECT_EQ(Shown(page.frame, 1), page.first) << "frame " << page.frame;
    EXPECT_EQ(Shown(page.frame, 18), page.last) << "frame " << page.frame;
  }
  // Scrolling keeps the frame intact.
  EXPECT_EQ(FrameRow(2, 5, 3, 1), "\xBA");
  EXPECT_EQ(FrameRow(2, 22, 78, 1), "\xBA");
  EXPECT_EQ(FrameRow(2, 23, 3, 1), "\xC8");
}

// With 10 lines the last top, lines - 18, would be negative, so the page has to stay at the first
// line whichever paging key is pressed.
TEST_F(ReadmeTest, ShortFileIgnoresThePagingKeys) {
  WriteReadme(NumberedLines(10, "\r\n"));
  for (std::uint16_t code : {key::kPgDn, key::kEnd, key::kDown, key::kEnter}) Press(code);
  Show();
  ASSERT_EQ(frames().size(), 4u);
  for (std::size_t frame = 0; frame < 4; ++frame) {
    EXPECT_EQ(Shown(frame, 1), "Line 01") << "frame " << frame;
    EXPECT_EQ(Shown(frame, 10), "Line 10") << "frame " << frame;
    EXPECT_EQ(Shown(frame, 11), std::string(7, ' ')) << "frame " << frame;
  }
}

TEST_F(ReadmeTest, LineEndsAndTheUnterminatedLastLine) {
  // The expected texts are padded to 7 characters because Shown returns 7 cells, blanks included.
  static const struct {
    const char* bytes;
    std::vector<std::string> shown;
  } kCases[] = {
      {"First\r\nSecond", {"First  ", "       "}},  // the unterminated line is not shown
      {"No line end at all", {"       "}},
      {"Unix\nlines\n", {"Unix   ", "lines  ", "       "}},  // LF alone ends a line too
      {"Mixed\r\nends\nhere\r\n", {"Mixed  ", "ends   ", "here   "}},
      {"\r\n\r\nThird\r\n", {"       ", "       ", "Third  "}},
  };
  for (const auto& c : kCases) {
    WriteReadme(c.bytes);
    // Frames pile up over the cases of this one test, so the index of the next frame is noted
    // before the viewer runs. Rows expected to be blank also show that the previous file's text
    // has gone.
    const std::size_t frame = frames().size();
    Press(key::kEnter);
    Show();
    for (std::size_t row = 0; row < c.shown.size(); ++row) {
      EXPECT_EQ(Shown(frame, static_cast<int>(row) + 1), c.shown[row])
          << "file '" << c.bytes << "' row " << row + 1;
    }
  }
}

TEST_F(ReadmeTest, OnlyTheFirst32768BytesOfTheFileAreRead) {
  // 4096 lines of 8 bytes fill 32768 bytes exactly; one more line lies beyond.
  std::string text;
  for (int line = 0; line < 4096; ++line)
    text += "L" + std::string(5, static_cast<char>('a' + line % 26)) + "\r\n";
  // If this line were read too, it would be the last one and End would show "Beyond" on row 18.
  text += "Beyond\r\n";
  drive_c_.WriteFile("README.TXT", text);
  // The bytes come through the installer's own DOS file access here, since the limit belongs to
  // ReadReadme and not to the viewer.
  WriteReadme(install::ReadReadme(*installer_, install::OpenSource(*installer_, "C:\\README.TXT")));
  Press(key::kEnd);
  Press(key::kEnter);
  Show();
  // Frame 1 is the page after End. The last line within the limit has index 4095, and 4095 % 26 =
  // 13 gives "Lnnnnn", followed by one blank cell.
  EXPECT_EQ(Shown(1, 18), "L" + std::string(5, static_cast<char>('a' + 4095 % 26)) + " ");
}

TEST_F(ReadmeTest, LongLinesAreClippedAtTheInterior) {
  WriteReadme(std::string(100, 'x') + "\r\n");
  Press(key::kEnter);
  Show();
  // Columns 4 to 77 hold 74 characters, so the last 26 of the 100 are dropped, neither wrapped to
  // the next row nor written over the frame at column 78.
  EXPECT_EQ(FrameRow(0, 5, 4, 74), std::string(74, 'x'));
  EXPECT_EQ(FrameRow(0, 5, 78, 1), "\xBA");
}

TEST_F(ReadmeTest, DeclinedQuitDrawsWindowAndPageAgain) {
  DrawTitleScreen();
  WriteReadme(NumberedLines(40, "\r\n"));
  Press(key::kPgDn);
  Press(key::kEsc);
  Type("n");
  Press(key::kEnter);
  Show();
  ASSERT_EQ(frames().size(), 4u);
  EXPECT_EQ(FrameRow(2, 22, 28, 26), "Do you wish to quit (y/n)?");
  EXPECT_EQ(Shown(3, 16), "Line 34");  // row 20, under the question
  EXPECT_EQ(Shown(3, 18), "Line 36");
  EXPECT_EQ(FrameRow(3, 23, 3, 1), "\xC8");
}

}  // namespace
}  // namespace install_test
