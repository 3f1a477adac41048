// The progress window and the pop messages above it.

#include "install/ui/progress.h"

#include <gtest/gtest.h>

#include "install/ui/screen.h"
#include "tests/install/ui/ui_fixture.h"

namespace install_test {
namespace {

class ProgressTest : public UiTest {
 protected:
  ProgressTest() { DrawTitleScreen(); }

  // With the window offset 0 the window is at column 19, row 7 (interior from column 20, row 8):
  // the percentage at screen column 37, row 12; the bar at columns 21-60, row 13.
  std::string Percentage(int top = 7) const { return Row(top + 5, 37, 4); }
  int FullCells(int top = 7) const {
    int cells = 0;
    for (int column = 21; column <= 60; ++column) cells += CellAt(column, top + 6).character == 0xDB;
    return cells;
  }
};

TEST_F(ProgressTest, FiguresOfThePercentageAndTheBar) {
  static const struct {
    std::uint32_t done, total;
    const char* percentage;
    int cells;
  } kCases[] = {
      {2000000, 4000000, " 49%", 19},  // both 100000h or more: scaled by 256 first (7812 of 15625)
      {1000000, 2000000, " 50%", 20},  // below 100000h: not scaled
      {0, 100, "  0%", 0},
      {100, 100, "100%", 40},
      {150, 100, "100%", 40},  // done above the total
      {1, 3, " 33%", 13},
      {4294967295u, 4294967295u, "100%", 40},
  };
  for (const auto& c : kCases) {
    installer_->progress.redraw = true;
    install::DrawProgress(installer_->screen, installer_->progress, c.done, c.total);
    EXPECT_EQ(Percentage(), c.percentage) << c.done << " of " << c.total;
    EXPECT_EQ(FullCells(), c.cells) << c.done << " of " << c.total;
    EXPECT_EQ(CellAt(21 + c.cells, 13).character, c.cells < 40 ? 0xB2 : ' ') << c.done << " of " << c.total;
  }
}

TEST_F(ProgressTest, WindowFrameColoursAndBlankBottomLine) {
  installer_->progress.redraw = true;
  install::DrawProgress(installer_->screen, installer_->progress, 1, 2);
  EXPECT_EQ(Row(7, 19, 1), "\xC9");
  EXPECT_EQ(Row(15, 62, 1), "\xBC");
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(AttributeAt(21, 13), AttributeOf(1, 15));  // full cells bright white
  EXPECT_EQ(AttributeAt(60, 13), AttributeOf(1, 7));   // the rest in the window's text colour
  EXPECT_FALSE(installer_->progress.redraw);
  // Without redraw only the figures change.
  install::WriteAt(installer_->screen, 2, 2, "kept");
  install::DrawProgress(installer_->screen, installer_->progress, 2, 2);
  EXPECT_EQ(Row(9, 21, 4), "kept");
  EXPECT_EQ(Percentage(), "100%");
}

TEST_F(ProgressTest, ZeroTotalDrawsNoFigures) {
  installer_->progress.redraw = true;
  install::DrawProgress(installer_->screen, installer_->progress, 5, 0);
  EXPECT_EQ(Row(7, 19, 1), "\xC9");
  EXPECT_EQ(Percentage(), "    ");
  EXPECT_EQ(FullCells(), 0);
}

TEST_F(ProgressTest, CountingEntriesWhenThereIsNoByteTotal) {
  installer_->progress.entry_total = 4;
  installer_->progress.redraw = true;
  installer_->progress.byte_total = 0;
  const char* expected[] = {" 25%", " 50%", " 75%", "100%"};
  for (const char* percentage : expected) {
    install::AddProgress(installer_->screen, installer_->progress, 12345);
    EXPECT_EQ(Percentage(), percentage);
  }
  install::AddProgress(installer_->screen, installer_->progress, 0);  // an empty member counts nothing
  EXPECT_EQ(installer_->progress.done, 4u);
}

TEST_F(ProgressTest, CountingBytes) {
  installer_->progress.redraw = true;
  installer_->progress.byte_total = 1000;
  install::AddProgress(installer_->screen, installer_->progress, 250);
  install::AddProgress(installer_->screen, installer_->progress, 250);
  EXPECT_EQ(Percentage(), " 50%");
  EXPECT_EQ(FullCells(), 20);
}

TEST_F(ProgressTest, InstallingLineShortensLongNames) {
  installer_->progress.redraw = true;
  install::DrawProgress(installer_->screen, installer_->progress, 0, 100);
  static const struct {
    const char* name;
    const char* shown;
  } kCases[] = {
      {"C:\\APP\\README.TXT", "C:\\APP\\README.TXT"},
      {"C:\\VERYLONG\\DIRECTORY\\NAMES\\GO\\HERE\\FILE.EXE", "C:\\...\\FILE.EXE"},  // 44 characters
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCD\\XY.Z", "C:\\...\\XY.Z"},            // exactly 39
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABC\\XY.Z", "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABC\\XY.Z"},  // 38
  };
  for (const auto& c : kCases) {
    install::ShowInstalling(installer_->screen, installer_->progress, c.name);
    std::string shown = c.shown;
    shown.resize(40, ' ');
    EXPECT_EQ(Row(9, 21, 16), "Installing file:") << c.name;
    EXPECT_EQ(Row(10, 21, 40), shown) << c.name;
    EXPECT_EQ(machine_->text().WhereX(), 18) << c.name;
    EXPECT_EQ(machine_->text().WhereY(), 2) << c.name;
  }
  install::ShowInstalling(installer_->screen, installer_->progress, "");
  EXPECT_EQ(Row(10, 21, 39), "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABC\\XY.Z ");

  // A long prompt is cut to 39 characters.
  installer_->settings.prompts[install::PromptId::kCopyFilePrompt] = std::string(50, 'p');
  install::ShowInstalling(installer_->screen, installer_->progress, "A.TXT");
  EXPECT_EQ(Row(9, 21, 40), std::string(39, 'p') + " ");
  EXPECT_EQ(machine_->text().WhereX(), 41);
}

TEST_F(ProgressTest, APromptWithControlCharactersActsOnTheClearedField) {
  installer_->progress.redraw = true;
  install::DrawProgress(installer_->screen, installer_->progress, 0, 100);
  // The carriage return goes back to the row's start: what follows it overwrites the text, and the
  // rest of the row stays as the cleared field left it.
  installer_->settings.prompts[install::PromptId::kCopyFilePrompt] = "Installing\rX";
  install::ShowInstalling(installer_->screen, installer_->progress, "C:\\APP\\A.TXT");
  std::string prompt_row = "XInstalling";
  prompt_row.resize(42, ' ');
  std::string name_row = " C:\\APP\\A.TXT";
  name_row.resize(42, ' ');
  EXPECT_EQ(Row(9, 20, 42), prompt_row);
  EXPECT_EQ(Row(10, 20, 42), name_row);
}

TEST_F(ProgressTest, PopMessageMovesTheProgressWindowBelowIt) {
  installer_->progress.byte_total = 100;
  installer_->progress.redraw = true;
  install::DrawProgress(installer_->screen, installer_->progress, 0, 100);
  installer_->progress.done = 30;

  install::TextBlock& pop = installer_->script.pop_messages[0];
  pop.lines = {"Thank you for", "choosing us.", "", "Please wait", "a moment."};
  pop.width = 20;
  pop.id = 3;
  installer_->script.pop_messages[1] = install::TextBlock{{"other"}, 5, 4};
  installer_->script.pop_count = 2;

  install::ShowPopMessage(installer_->screen, installer_->progress, CompletePopMessages(installer_->script),
                          3);

  // A box of 22 x 7 at column 30, row 5; the progress window's top row becomes 6 + 7 = 13.
  EXPECT_EQ(installer_->progress.window_offset, 6);
  EXPECT_EQ(Row(5, 30, 1), "\xDA");
  EXPECT_EQ(Row(11, 51, 1), "\xD9");
  EXPECT_EQ(Row(6, 31, 13), "Thank you for");
  EXPECT_EQ(Row(7, 19, 1), "\xB0");  // the old place is background again
  EXPECT_EQ(Row(13, 19, 1), "\xC9");
  EXPECT_EQ(Row(21, 62, 1), "\xBC");
  EXPECT_EQ(Percentage(13), " 30%");
  EXPECT_EQ(FullCells(13), 12);

  // The next pop message replaces the box.
  install::TextBlock& second = installer_->script.pop_messages[1];
  second.id = 3;
  install::ShowPopMessage(installer_->screen, installer_->progress, CompletePopMessages(installer_->script),
                          3);
  EXPECT_EQ(Row(5, 30, 1), "\xB0");
  EXPECT_EQ(installer_->progress.window_offset, 4);  // a box of 3 rows at row 7
  EXPECT_EQ(Row(7, 37, 1), "\xDA");
  EXPECT_EQ(Row(11, 19, 1), "\xC9");
}

TEST_F(ProgressTest, TallPopMessageAndTheProgressWindowStayOnTheScreen) {
  installer_->progress.byte_total = 100;
  installer_->progress.done = 50;
  install::TextBlock& pop = installer_->script.pop_messages[0];
  for (int line = 1; line <= 20; ++line) pop.lines.push_back("Pop " + std::to_string(line));
  pop.width = 10;
  pop.id = 1;
  installer_->script.pop_count = 1;

  install::ShowPopMessage(installer_->screen, installer_->progress, CompletePopMessages(installer_->script),
                          1);

  // A box of 12 x 22 from row 1 (not row -2); the progress window as low as it fits, rows 17-25.
  const auto& box = installer_->progress.pop_box;
  EXPECT_EQ(box.row, 1);
  EXPECT_EQ(box.column, 35);
  EXPECT_EQ(Row(1, 35, 1), "\xDA");
  EXPECT_EQ(Row(2, 36, 5), "Pop 1");
  EXPECT_EQ(installer_->progress.window_offset, 10);
  EXPECT_EQ(Row(17, 19, 1), "\xC9");
  EXPECT_EQ(Row(25, 62, 1), "\xBC");
  EXPECT_EQ(Percentage(17), " 50%");
  EXPECT_EQ(FullCells(17), 20);
}

TEST_F(ProgressTest, PopMessageOfAnotherIdShowsNothing) {
  installer_->script.pop_messages[0] = install::TextBlock{{"hello"}, 5, 2};
  installer_->script.pop_count = 1;
  install::ShowPopMessage(installer_->screen, installer_->progress, CompletePopMessages(installer_->script),
                          7);
  EXPECT_EQ(installer_->progress.pop_box.row, 0);
  EXPECT_EQ(Row(8), std::string(80, '\xB0'));
}

}  // namespace
}  // namespace install_test
