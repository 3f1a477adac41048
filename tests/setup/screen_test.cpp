/*
 * Checks the building blocks under the setup pages: text formatting, field drawing, key
 * translation and the help row. Formatting and digit mapping are tested as plain functions, while
 * the other tests use a machine and read back its video cells or push keys into its keyboard. Cell
 * positions count from 0.
 */
#include "setup/screen.h"

#include <gtest/gtest.h>

#include "setup/help_line.h"
#include "setup/keys.h"
#include "tests/setup/setup_fixture.h"

namespace {

// Numbers are padded on the left with blanks to the given width, and hexadecimal digits come out
// in upper case.
TEST(SetupScreen, MiniPrintfConversions) {
  static const struct {
    const char* format;
    std::initializer_list<setup::PrintArgument> arguments;
    const char* expected;
  } kCases[] = {
      {"%4d", {7u}, "   7"},
      {"%x", {255u}, "FF"},
      {"%4x", {0x1Cu}, "  1C"},
      {"%d %s", {640u, std::string_view("Kb")}, "640 Kb"},
      {"%c%c", {'o', 'k'}, "ok"},
      {"%2s|", {std::string_view("abc")}, "abc|"},  // no width for texts
      {"%s, %s", {std::string_view("A"), std::string_view("B")}, "A, B"},
      {"Unità %d", {1u}, "Unit\x85 1"},  // code page 437
      {"%d%%", {5u}, "5%"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(setup::MiniFormat(c.format, c.arguments), c.expected) << c.format;
  }
}

// Bit 0x08 is added to the requested attribute, so 0x87 becomes 0x8F. 0x70 is exempt and must stay
// exact, since it marks the selected entry.
TEST(SetupScreen, FieldsGetTheIntensityBitExceptReverseVideo) {
  static const struct {
    std::uint8_t requested, shown;
  } kCases[] = {{0x07, 0x0F}, {0x70, 0x70}, {0x87, 0x8F}, {0x0F, 0x0F}};
  auto machine = setup_test::MakeMachine(setup_test::ConfigWithCmos({}));
  setup::Screen screen(machine->interrupts());
  for (const auto& c : kCases) {
    // Two letters in a field of six: column 15 is its last cell and must carry the attribute
    // though no text reaches it.
    screen.DrawField(10, 5, 6, "ab", c.requested);
    EXPECT_EQ(machine->video().At(10, 5).attribute, c.shown) << std::hex << int{c.requested};
    EXPECT_EQ(machine->video().At(15, 5).attribute, c.shown);
    EXPECT_EQ(machine->video().At(11, 5).character, 'b');
  }
}

// Keys without an arrow or page meaning, such as "5" and "*", must pass through unchanged, as must
// real arrow keys.
TEST(SetupScreen, DigitKeysActAsTheArrows) {
  static const struct {
    std::uint16_t key, menu_key;
  } kCases[] = {{'8', setup::kKeyUp},
                {'2', setup::kKeyDown},
                {'4', setup::kKeyLeft},
                {'6', setup::kKeyRight},
                {'9', setup::kKeyPageUp},
                {'3', setup::kKeyPageDown},
                {'5', '5'},
                {setup::kKeyUp, setup::kKeyUp},
                {'*', '*'}};
  for (const auto& c : kCases) EXPECT_EQ(setup::MenuKey(c.key), c.menu_key) << c.key;
}

// A zero character byte marks an extended key, so the scan code decides; otherwise the character
// is returned and its scan code ignored.
TEST(SetupScreen, GetKeyGivesTheScanCodeOfExtendedKeys) {
  auto machine = setup_test::MakeMachine(setup_test::ConfigWithCmos({}));
  machine->keyboard().Push({0x00, 0x48});
  machine->keyboard().Push({'S', 0x1F});
  EXPECT_EQ(setup::GetKey(machine->keyboard()), setup::kKeyUp);
  EXPECT_EQ(setup::GetKey(machine->keyboard()), 'S');
}

// Trailing blanks are cut. On a blank row the search gives npos, and adding 1 wraps to 0, which
// yields an empty string.
std::string Row(platform::Machine& machine, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column)
    text += static_cast<char>(machine.video().At(column, row).character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// With one arrow, a blank fills the place of the other so the text still starts in column 3. A
// page's first entry instead gives each arrow its own text. The main menu adds the Esc text except
// on its first entry.
TEST(SetupScreen, HelpLinesOfPagesAndOfTheMainMenu) {
  const std::array<std::string_view, 3> help = {"menu precedente,", "seleziona opzione,", "cambia il tipo"};
  static const struct {
    bool main_menu;
    int i, n;
    const char* expected;
  } kCases[] = {
      {false, 0, 3, "\x18 menu precedente, \x19 seleziona opzione, Invio cambia il tipo"},
      {false, 1, 3, "\x18\x19 menu precedente, Invio seleziona opzione,"},
      {false, 2, 3, "\x18  menu precedente, Invio seleziona opzione,"},
      {true, 0, 8, "\x19  menu precedente, Invio seleziona opzione,"},
      {true, 3, 8, "\x18\x19 menu precedente, Invio seleziona opzione, Esc cambia il tipo"},
      {true, 7, 8, "\x18  menu precedente, Invio seleziona opzione, Esc cambia il tipo"},
  };
  for (const auto& c : kCases) {
    // A new machine for each case keeps the end of a longer line from showing behind a shorter
    // one.
    auto machine = setup_test::MakeMachine(setup_test::ConfigWithCmos({}));
    setup::Screen screen(machine->interrupts());
    if (c.main_menu) {
      setup::MainMenuHelpLine(screen, c.i, c.n, help);
    } else {
      setup::PageHelpLine(screen, c.i, c.n, help);
    }
    EXPECT_EQ(Row(*machine, 23), c.expected) << c.i << " of " << c.n;
    EXPECT_EQ(machine->video().At(0, 23).attribute, 0x0F);
  }
}

}  // namespace
