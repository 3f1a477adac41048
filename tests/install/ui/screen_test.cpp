// The screen primitives: background pattern, title bar, windows, bottom line, colours.

#include "install/ui/screen.h"

#include <gtest/gtest.h>

#include "install/ui/color_scheme.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

using install::ColorPair;
using install::FrameStyle;

// The helpers differ in argument order: Row takes the row, then the column and length, while
// CellAt and AttributeAt take the column first.
class ScreenTest : public UiTest {};

TEST_F(ScreenTest, TitleScreenShowsTheCentredTitlePatternAndBottomLine) {
  installer_->settings.title = "My Program";
  DrawTitleScreen();

  // Ten characters centred in 80 leave (80 - 10) / 2 = 35 blanks on each side.
  EXPECT_EQ(Row(1), std::string(35, ' ') + "My Program" + std::string(35, ' '));
  EXPECT_EQ(AttributeAt(1, 1), AttributeOf(7, 0));
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(Row(row), std::string(80, '\xB0')) << "row " << row;
    EXPECT_EQ(AttributeAt(40, row), AttributeOf(7, 1)) << "row " << row;
  }
  const std::string prompt = " [Enter] to continue.  [Esc] to quit.";
  EXPECT_EQ(Row(25), prompt + std::string(80 - prompt.size(), ' '));
  // The bottom line must be coloured up to the screen's last cell. Ordinary output to that cell
  // can scroll a text screen, which the checks of rows 1 to 24 would show.
  EXPECT_EQ(AttributeAt(80, 25), AttributeOf(7, 0));
}

TEST_F(ScreenTest, TitleLongerThanTheScreenIsCutTo80Characters) {
  installer_->settings.title = std::string(80, 'T') + "cut";
  DrawTitleScreen();
  EXPECT_EQ(Row(1), std::string(80, 'T'));
  // The three extra characters must not wrap into the next row.
  EXPECT_EQ(Row(2, 1, 1), "\xB0");
}

// The character at a cell has the index (column - 1 + (row - 2) * shift) modulo the text's length.
// For "abc" with shift 2 at column 5, row 4 that is (4 + 4) mod 3 = 2, a 'c'. A negative row start
// counts as 0.
TEST_F(ScreenTest, FillPatternIsAnchoredAtColumnOneRowTwoAndShiftsPerRow) {
  static const struct {
    const char* fill;
    int shift;
    int column, row;
    char expected;
  } kCases[] = {
      {"ab", 0, 1, 2, 'a'},
      {"ab", 0, 1, 3, 'a'},
      {"ab", 0, 2, 7, 'b'},
      {"ab", 1, 1, 2, 'a'},
      {"ab", 1, 1, 3, 'b'},
      {"ab", 1, 1, 4, 'a'},
      {"abc", 2, 1, 3, 'c'},
      {"abc", 2, 5, 4, 'c'},
      // A negative shift starts every row at the first character (the clamped start).
      {"abc", -1, 1, 3, 'a'},
      {"abc", -1, 2, 3, 'b'},
      {"abc", -1, 1, 9, 'a'},
  };
  for (const auto& c : kCases) {
    installer_->settings.fill_text = c.fill;
    installer_->settings.fill_shift = static_cast<std::int16_t>(c.shift);
    install::PaintBackground(installer_->screen, 1, 1, 80, 25);
    // The cell holds an unsigned byte, so the expected char is converted to match whatever the
    // sign of char is.
    EXPECT_EQ(CellAt(c.column, c.row).character, static_cast<std::uint8_t>(c.expected))
        << "fill " << c.fill << " shift " << c.shift << " at column " << c.column << ", row " << c.row;
  }
}

// A window is removed by repainting its rectangle, so the pattern must be worked out from screen
// positions, not from the rectangle's corner. In row 12 the shift adds 10 * 3 = 30, a multiple of
// 5, so column 10 needs index 9 mod 5 = 4, an 'e'; a pattern restarted at the rectangle would show
// a seam.
TEST_F(ScreenTest, RepaintedRectangleContinuesThePatternOfTheWholeScreen) {
  installer_->settings.fill_text = "abcde";
  installer_->settings.fill_shift = 3;
  install::PaintBackground(installer_->screen, 1, 1, 80, 25);
  const std::string whole = Row(12);
  install::OpenWindow(installer_->screen, FrameStyle::kSingle, 10, 10, 30, 6, {1, 7});
  install::PaintBackground(installer_->screen, 10, 10, 30, 6);
  EXPECT_EQ(Row(12), whole);
  // The text window is the repainted rectangle afterwards, in the screen colours.
  const platform::video::TextWindow window = machine_->text().Window();
  EXPECT_EQ(window.left, 10);
  EXPECT_EQ(window.top, 10);
  // Both edges are inclusive: 10 + 30 - 1 = 39 and 10 + 6 - 1 = 15.
  EXPECT_EQ(window.right, 39);
  EXPECT_EQ(window.bottom, 15);
  EXPECT_EQ(machine_->text().Attribute(), AttributeOf(7, 1));
}

TEST_F(ScreenTest, FramedWindowCutsItsTitleToTheWidthAndLeavesTheInteriorAsTextWindow) {
  DrawTitleScreen();
  install::OpenWindow(installer_->screen, FrameStyle::kSingle, 10, 5, 20, 6, {1, 7},
                      "A very long window title here");

  // The frame characters stand in literals of their own because a hex escape takes in every hex
  // digit after it: "\xDA" followed directly by the title's A would be read as one escape. The
  // title is cut to the 18 columns between the corners.
  EXPECT_EQ(Row(5, 10, 20),
            "\xDA"
            "A very long window"
            "\xBF");
  EXPECT_EQ(AttributeAt(10, 5), AttributeOf(1, 15));  // the frame in the bright colour
  EXPECT_EQ(AttributeAt(11, 5), AttributeOf(1, 7));   // the title in the plain one
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(Row(row, 10, 20), "\xB3" + std::string(18, ' ') + "\xB3") << "row " << row;
  }
  EXPECT_EQ(Row(10, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
  // The window covers rows 5 to 10, so the row below it must still show the background.
  EXPECT_EQ(Row(11, 10, 1), "\xB0");

  install::WriteAt(installer_->screen, 1, 1, "inside and beyond the right edge");
  EXPECT_EQ(Row(6, 11, 18), "inside and beyond ");
  EXPECT_EQ(AttributeAt(11, 6), AttributeOf(1, 7));
  EXPECT_EQ(Row(6, 29, 1), "\xB3");  // clipped at the interior's edge
}

TEST_F(ScreenTest, DoubleFrameAndCentredShortTitle) {
  // The right edge is 3 + 76 - 1 = 78 and the bottom edge 4 + 20 - 1 = 23.
  install::OpenWindow(installer_->screen, FrameStyle::kDouble, 3, 4, 76, 20, {1, 7}, "README.TXT");
  EXPECT_EQ(Row(4, 3, 1), "\xC9");
  EXPECT_EQ(Row(4, 78, 1), "\xBB");
  EXPECT_EQ(Row(23, 3, 1), "\xC8");
  EXPECT_EQ(Row(23, 78, 1), "\xBC");
  EXPECT_EQ(Row(10, 3, 1), "\xBA");
  // pad = (76 - 10) / 2 = 33: the title starts at window column 34, screen column 36.
  EXPECT_EQ(Row(4, 35, 12),
            "\xCD"
            "README.TXT"
            "\xCD");
}

// Turning borders off must not move any text: the outer cells are still cleared in the frame's
// colours, and position (1, 1) stays one cell inside the window, at column 20, row 11. Code that
// writes into a window therefore needs no case for this setting.
TEST_F(ScreenTest, BorderOffKeepsTheMarginButDrawsNoFrameAndNoTitle) {
  DrawTitleScreen();
  installer_->settings.border_off = true;
  install::OpenWindow(installer_->screen, FrameStyle::kSingle, 19, 10, 44, 8, {1, 7}, "Title");
  for (int row = 10; row <= 17; ++row) {
    EXPECT_EQ(Row(row, 19, 44), std::string(44, ' ')) << "row " << row;
    EXPECT_EQ(AttributeAt(19, row), AttributeOf(1, 15)) << "row " << row;
  }
  install::WriteAt(installer_->screen, 1, 1, "x");
  EXPECT_EQ(Row(11, 20, 1), "x");
}

// Without a frame there is no margin at the sides, so text starts in the window's own first
// column, 5. A title still takes away a row although it is not drawn: text starts in row 6 with
// one and in row 5 without.
TEST_F(ScreenTest, FramelessWindowGivesUpItsFirstRowOnlyForATitle) {
  install::OpenWindow(installer_->screen, FrameStyle::kNone, 5, 5, 10, 3, {3, 0}, "hidden");
  install::WriteAt(installer_->screen, 1, 1, "t");
  EXPECT_EQ(Row(6, 5, 1), "t");
  EXPECT_EQ(Row(5, 5, 10), std::string(10, ' '));  // the title is never shown

  install::OpenWindow(installer_->screen, FrameStyle::kNone, 5, 5, 10, 3, {3, 0});
  install::WriteAt(installer_->screen, 1, 1, "u");
  EXPECT_EQ(Row(5, 5, 1), "u");
  EXPECT_EQ(AttributeAt(5, 5), AttributeOf(3, 0));
}

TEST_F(ScreenTest, BottomLineIsClippedAtColumn80AndPutsTheStateBack) {
  DrawTitleScreen();
  install::OpenWindow(installer_->screen, FrameStyle::kSingle, 10, 5, 20, 6, {1, 7});
  // A position other than the window's corner, so that a cursor merely sent home by setting the
  // window again would be noticed.
  machine_->text().GotoXY(4, 3);
  std::string long_text;
  for (int i = 0; i < 10; ++i) long_text += "0123456789";

  install::ShowBottomLine(installer_->screen, long_text);

  EXPECT_EQ(Row(25), long_text.substr(0, 80));
  // Neither a wrap of the 100 characters nor a scroll may disturb the row above.
  EXPECT_EQ(Row(24), std::string(80, '\xB0'));
  EXPECT_EQ(AttributeAt(1, 25), AttributeOf(7, 0));
  const platform::video::TextWindow window = machine_->text().Window();
  EXPECT_EQ(window.left, 11);
  EXPECT_EQ(window.top, 6);
  // Relative to the window: column 4, row 3 here is screen column 14, row 8.
  EXPECT_EQ(machine_->text().WhereX(), 4);
  EXPECT_EQ(machine_->text().WhereY(), 3);
  EXPECT_EQ(machine_->text().Attribute(), AttributeOf(1, 7));
}

// A pair is background, then text. A background of 8 or more does not fit the three background
// bits of a text attribute, so the text colour gets 16 added: {11, 0} becomes {11, 16}. The
// monochrome step comes first, so a background it replaces by 7 needs no such mark, while {15, 0}
// is kept and becomes {15, 16}.
TEST(PrepareColoursTest, MonochromeAdaptationThenBrightBackgrounds) {
  using install::Monitor;
  static const struct {
    Monitor monitor;
    ColorPair title_in, window_in;
    ColorPair title_out, window_out;
  } kCases[] = {
      // Red on a monochrome monitor becomes black on white; the window pair white on black.
      {Monitor::kMonochrome, {4, 0}, {1, 7}, {7, 0}, {0, 7}},
      {Monitor::kMonochrome, {15, 0}, {0, 7}, {15, 16}, {0, 7}},
      {Monitor::kMonochrome, {7, 15}, {4, 14}, {7, 15}, {0, 7}},
      // In colour only the bright-background bit is added.
      {Monitor::kColour, {11, 0}, {1, 7}, {11, 16}, {1, 7}},
      {Monitor::kColour, {4, 14}, {9, 15}, {4, 14}, {9, 31}},
  };
  for (const auto& c : kCases) {
    // Only the title and window pairs are set and checked; the other pairs keep their defaults.
    install::ColorScheme colours;
    colours.title = c.title_in;
    colours.window = c.window_in;
    install::PrepareColours(colours, c.monitor);
    EXPECT_EQ(colours.title, c.title_out) << "monitor " << static_cast<int>(c.monitor);
    EXPECT_EQ(colours.window, c.window_out) << "monitor " << static_cast<int>(c.monitor);
  }
}

TEST(PrepareColoursTest, DefaultsOnAMonochromeMonitor) {
  install::ColorScheme colours;
  install::PrepareColours(colours, install::Monitor::kMonochrome);
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(colours.title, (ColorPair{7, 0}));
  EXPECT_EQ(colours.bottom, (ColorPair{7, 0}));
  EXPECT_EQ(colours.screen, (ColorPair{7, 0}));
  // The window is the one default pair that ends as white on black, which sets it off from the
  // white screen behind it.
  EXPECT_EQ(colours.window, (ColorPair{0, 7}));
  EXPECT_EQ(colours.error, (ColorPair{7, 0}));
  EXPECT_EQ(colours.prompt, (ColorPair{7, 0}));
}

}  // namespace
}  // namespace install_test
