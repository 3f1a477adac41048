/*
 * Checks how a DOS text screen becomes ANSI escape sequences. The first tests cover the pure
 * mappings from attribute byte to style and SGR sequence, and from cursor shape to look. The
 * fixture tests then call Render repeatedly on one renderer, which remembers what it last sent and
 * returns just the difference. The expected strings are exact, so a redundant move or colour
 * change fails a test as surely as a wrong cell.
 */
#include "platform/frontend/screen_renderer.h"

#include <gtest/gtest.h>

namespace platform::frontend {
namespace {

// DOS keeps blue in bit 0 and red in bit 2, ANSI the other way round, so those bits trade places
// in both halves. For 0x4E the foreground 14 (1110b) becomes 11 (1011b) and the background 4
// becomes 1. Colours from 8 up use the bright codes, giving 93 and 41.
TEST(CellStyle, AttributesMapToAnsiWithRedAndBlueSwapped) {
  static const struct {
    std::uint8_t attribute;
    // With blink on, the top bit of 0x9A means blinking and leaves background 1, swapped to 4.
    // With blink off it belongs to the colour: 9 (1001b) becomes 12 (1100b), sent as 104.
    bool blink;
    bool monochrome;
    // The order is foreground, background, blinking, underlined, with the colours already in ANSI
    // numbering.
    CellStyle style;
    const char* sgr;
  } kCases[] = {
      {0x07, true, false, {7, 0, false, false}, "\x1b[0;37;40m"},
      {0x1F, true, false, {15, 4, false, false}, "\x1b[0;97;44m"},     // white on blue
      {0x4E, true, false, {11, 1, false, false}, "\x1b[0;93;41m"},     // yellow on red
      {0x31, true, false, {4, 6, false, false}, "\x1b[0;34;46m"},      // blue on cyan
      {0x62, true, false, {2, 3, false, false}, "\x1b[0;32;43m"},      // green on brown
      {0x5C, true, false, {9, 5, false, false}, "\x1b[0;91;45m"},      // light red on magenta
      {0x08, true, false, {8, 0, false, false}, "\x1b[0;90;40m"},      // dark grey
      {0x9A, true, false, {10, 4, true, false}, "\x1b[0;5;92;44m"},    // blinking
      {0x9A, false, false, {10, 12, false, false}, "\x1b[0;92;104m"},  // bright background
      {0xF0, false, false, {0, 15, false, false}, "\x1b[0;30;107m"},
      {0x07, true, true, {7, 0, false, false}, "\x1b[0;37;40m"},
      {0x0F, true, true, {15, 0, false, false}, "\x1b[0;97;40m"},
      {0x01, true, true, {7, 0, false, true}, "\x1b[0;4;37;40m"},  // underlined
      {0x70, true, true, {0, 7, false, false}, "\x1b[0;30;47m"},   // reverse
      {0x00, true, true, {0, 0, false, false}, "\x1b[0;30;40m"},   // invisible
      {0x87, true, true, {7, 0, true, false}, "\x1b[0;5;37;40m"},
  };
  for (const auto& c : kCases) {
    const CellStyle style = StyleOf(c.attribute, c.blink, c.monochrome);
    EXPECT_EQ(style, c.style) << std::hex << int{c.attribute} << " blink " << c.blink << " mono "
                              << c.monochrome;
    EXPECT_EQ(SgrOf(style), c.sgr) << std::hex << int{c.attribute};
  }
}

// The high byte holds the start line and the low byte the end line. Bit 5 of the high byte hides
// the cursor whatever the lines are, as in 0x2607. A start below the end, as in 0x0706, counts as
// a block.
TEST(CellStyle, CursorShapes) {
  static const struct {
    std::uint16_t shape;
    CursorLook look;
  } kCases[] = {
      {0x0607, CursorLook::kUnderline}, {0x0B0C, CursorLook::kUnderline}, {0x0E0F, CursorLook::kUnderline},
      {0x0007, CursorLook::kBlock},     {0x000D, CursorLook::kBlock},     {0x0407, CursorLook::kBlock},
      {0x2000, CursorLook::kHidden},    {0x2607, CursorLook::kHidden},    {0x0706, CursorLook::kBlock},
  };
  for (const auto& c : kCases) EXPECT_EQ(CursorLookOf(c.shape), c.look) << std::hex << c.shape;
}

class ScreenRendererTest : public ::testing::Test {
 protected:
  // Cell (1, 1) is left at its default, which must draw as a blank in the style of 0x07:
  // kFirstDraw has a space after ░ with no new style.
  ScreenRendererTest() : image_(3, 2) {
    image_.At(0, 0) = {'H', 0x1F};
    image_.At(1, 0) = {'i', 0x1F};
    image_.At(2, 0) = {'!', 0x4E};
    image_.At(0, 1) = {0xB0, 0x07};
    image_.At(2, 1) = {0x01, 0x9A};
    image_.cursor_column = 1;
    image_.cursor_row = 1;
    image_.cursor_shape = 0x0607;
  }

  ScreenImage image_;
  ScreenRenderer renderer_;
};

// Image positions count from 0 and terminal positions from 1, so the cursor at (1, 1) ends up at
// 2;2. A style is sent once for a run of equal attributes, as for "Hi".
constexpr char kFirstDraw[] =
    "\x1b[0m\x1b[2J"
    "\x1b[1;1H\x1b[0;97;44mHi\x1b[0;93;41m!"
    "\x1b[2;1H\x1b[0;37;40m░ \x1b[0;5;92;44m☺"
    "\x1b[2;2H\x1b[?25h\x1b[3 q";

TEST_F(ScreenRendererTest, FirstRenderDrawsEverything) {
  EXPECT_EQ(renderer_.Render(image_), kFirstDraw);
}

TEST_F(ScreenRendererTest, NothingChangedSendsNothing) {
  renderer_.Render(image_);
  EXPECT_EQ(renderer_.Render(image_), "");
}

TEST_F(ScreenRendererTest, OnlyChangedCellsAreSent) {
  renderer_.Render(image_);
  image_.At(1, 0) = {'o', 0x1F};
  image_.cursor_shape = 0x2000;
  // The cursor is now hidden, so it is not moved back to its place after the write.
  EXPECT_EQ(renderer_.Render(image_), "\x1b[1;2H\x1b[0;97;44mo\x1b[?25l");
  image_.At(2, 0) = {'?', 0x4E};
  image_.At(0, 1) = {'x', 0x07};
  // The terminal's cursor already stands right of the last cell written.
  EXPECT_EQ(renderer_.Render(image_), "\x1b[0;93;41m?\x1b[2;1H\x1b[0;37;40mx");
}

TEST_F(ScreenRendererTest, CursorMovesAndChangesShape) {
  renderer_.Render(image_);
  image_.cursor_column = 0;
  image_.cursor_row = 0;
  EXPECT_EQ(renderer_.Render(image_), "\x1b[1;1H");
  image_.cursor_shape = 0x0007;
  EXPECT_EQ(renderer_.Render(image_), "\x1b[1 q");
  image_.cursor_shape = 0x2000;
  renderer_.Render(image_);
  image_.cursor_shape = 0x0607;
  // The position is not sent again, because the cursor has stayed at 1;1 since the first move.
  EXPECT_EQ(renderer_.Render(image_), "\x1b[?25h\x1b[3 q");
}

TEST_F(ScreenRendererTest, BlinkSwitchRedrawsWithBrightBackgrounds) {
  renderer_.Render(image_);
  // No cell's bytes change here, but the meaning of their top bit does, so the whole screen is
  // sent. The cursor's visibility and shape are still known and are left out.
  image_.blink = false;
  EXPECT_EQ(renderer_.Render(image_),
            "\x1b[0m\x1b[2J"
            "\x1b[1;1H\x1b[0;97;44mHi\x1b[0;93;41m!"
            "\x1b[2;1H\x1b[0;37;40m░ \x1b[0;92;104m☺"
            "\x1b[2;2H");
}

TEST_F(ScreenRendererTest, InvalidateDrawsEverythingAgain) {
  renderer_.Render(image_);
  // Unlike the blink switch, this also forgets the cursor state, so the show and shape sequences
  // come again.
  renderer_.Invalidate();
  EXPECT_EQ(renderer_.Render(image_), kFirstDraw);
}

}  // namespace
}  // namespace platform::frontend
