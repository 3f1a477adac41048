// install in a real terminal. A shell in a tmux pane of 80 x 25 starts a small distribution (built
// by mkdist from TERMINAL.CFG); the screen is read back with capture-pane, characters and SGR
// colours, after the title screen, the quit question, its redraw and the last screen; at the end
// the shell must have its terminal back as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ansi_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::AnsiScreen;

// The SGR foreground code of each DOS colour: ANSI numbers red and blue the other way round, and
// the bright colours 8-15 are 90-97. A background code is the foreground code + 10.
constexpr int kAnsiForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

struct Colours {
  int foreground;
  int background;
};
constexpr Colours Dos(int foreground, int background) {
  return {kAnsiForeground[foreground], kAnsiForeground[background] + 10};
}

// TERMINAL.CFG: title black on bright cyan (11), the rest in the default colours.
constexpr Colours kTitle = Dos(0, 11);
constexpr Colours kScreen = Dos(1, 7);
constexpr Colours kBottom = Dos(0, 7);
constexpr Colours kWindowText = Dos(7, 1);
constexpr Colours kWindowFrame = Dos(15, 1);
constexpr Colours kPrompt = Dos(0, 3);

const std::string kShade = "\u2591";  // CP437 B0h, the default fill

// The UTF-8 characters of a text, one per cell.
std::vector<std::string> Glyphs(std::string_view text) {
  std::vector<std::string> glyphs;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
      ++length;
    glyphs.emplace_back(text.substr(at, length));
    at += length;
  }
  return glyphs;
}

std::string Cell(int column, int row) {
  return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

// Text from a cell on in the given colours; a blank shows only its background, so only that is
// compared for blanks. The first fault, or "".
std::string TextFaults(const AnsiScreen& screen, int column, int row, std::string_view text,
                       Colours colours) {
  const std::vector<std::string> glyphs = Glyphs(text);
  for (int i = 0; i < static_cast<int>(glyphs.size()); ++i) {
    const test_support::AnsiCell cell = screen.At(column + i, row);
    const bool blank = glyphs[i] == " ";
    if (cell.glyph != glyphs[i] || cell.background != colours.background ||
        (!blank && cell.foreground != colours.foreground)) {
      return "cell " + Cell(column + i, row) + ": \"" + cell.glyph + "\" " + std::to_string(cell.foreground) +
             ";" + std::to_string(cell.background) + ", wanted \"" + glyphs[i] + "\" " +
             std::to_string(colours.foreground) + ";" + std::to_string(colours.background) + " in \"" +
             screen.Text(column, row, static_cast<int>(glyphs.size())) + "\"";
    }
  }
  return "";
}

std::string Repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// The shade pattern over rows first_row to last_row, outside columns skip_from to skip_to.
std::string BackgroundFaults(const AnsiScreen& screen, int first_row, int last_row, int skip_from = 0,
                             int skip_to = -1) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (column >= skip_from && column <= skip_to) continue;
      const std::string fault = TextFaults(screen, column, row, kShade, kScreen);
      if (!fault.empty()) return "background " + fault;
    }
  }
  return "";
}

// A single-frame window at column x, row y, width w, with its lines from the first interior row.
std::string WindowFaults(const AnsiScreen& screen, int x, int y, int w,
                         const std::vector<std::string>& lines) {
  const int inner = w - 2;
  std::string fault = TextFaults(screen, x, y, "\u250C" + Repeated("\u2500", inner) + "\u2510", kWindowFrame);
  for (std::size_t i = 0; fault.empty() && i < lines.size(); ++i) {
    const int row = y + 1 + static_cast<int>(i);
    fault =
        TextFaults(screen, x, row, "\u2502", kWindowFrame) +
        TextFaults(screen, x + 1, row, lines[i] + std::string(inner - lines[i].size(), ' '), kWindowText) +
        TextFaults(screen, x + w - 1, row, "\u2502", kWindowFrame);
  }
  const int bottom = y + 1 + static_cast<int>(lines.size());
  if (fault.empty())
    fault = TextFaults(screen, x, bottom, "\u2514" + Repeated("\u2500", inner) + "\u2518", kWindowFrame);
  return fault;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::ToolInstalled("tmux")) GTEST_SKIP() << "tmux is not installed";
  }

  // Runs the distribution of script (a host file named TERMINAL.CFG) and HELLO.TXT, and the files
  // given, in the pane's shell.
  void Start(const std::string& script = TERMINAL_SCRIPT, const std::vector<std::string>& files = {}) {
    temp_.MakeDir("dist");
    std::vector<std::string> command = {MKDIST_PROGRAM, "create", temp_.Join("dist/TERMINAL.EXE"), script,
                                        temp_.WriteFile("src/HELLO.TXT", "Hello from the terminal.\r\n")};
    command.insert(command.end(), files.begin(), files.end());
    const test_support::ChildResult made = test_support::RunChild(command);
    ASSERT_EQ(made.status, 0) << made.err;
    temp_.MakeDir("c");
    // A plain shell with a prompt of its own, started in the test's folder.
    pane_ = std::make_unique<test_support::TmuxPane>(
        temp_.path(), "cd '" + temp_.path() + "' && exec env PS1='ready$ ' sh");
    ASSERT_TRUE(pane_->started()) << "tmux did not start a session";
    std::string last;
    ASSERT_TRUE(pane_->WaitForText("ready$", &last)) << last;
    // The shell notes its terminal settings, runs the distribution and tells how it ended.
    pane_->SendKeys(
        "stty -g > tty.before; dist/TERMINAL.EXE --drive A=dist --read-only A --drive C=c "
        "--program 'A:\\TERMINAL.EXE'; echo \"status=$?\"; stty -g | cmp -s - tty.before && echo restored",
        true);
    pane_->SendKeys("Enter");
  }

  AnsiScreen Screen() { return AnsiScreen(pane_->Capture(true)); }

  // The program has ended and the shell has the terminal back: the prompt follows, nothing of
  // the DOS screen is left, the cursor shows and the line settings are those from before.
  void ExpectShellBack(const std::string& status) {
    std::string last;
    ASSERT_TRUE(pane_->WaitForText(status + "\nrestored\nready$", &last)) << last;
    EXPECT_EQ(pane_->Query("#{alternate_on}"), "0") << "the alternate screen is left";
    EXPECT_EQ(pane_->Query("#{cursor_flag}"), "1") << "the cursor shows again";
    EXPECT_EQ(last.find(kShade), std::string::npos) << last;
    EXPECT_EQ(pane_->Capture().find(kShade), std::string::npos);
  }

  test_support::TempDir temp_;
  std::unique_ptr<test_support::TmuxPane> pane_;
};

TEST_F(TerminalTest, TheScreensRenderInTheirCharactersAndColoursToTheEnd) {
  Start();
  std::string last;
  ASSERT_TRUE(pane_->WaitForText("Hello from the terminal.", &last)) << last;
  EXPECT_EQ(pane_->Query("#{alternate_on}"), "1") << "the DOS screen uses the alternate screen";
  EXPECT_EQ(pane_->Query("#{cursor_flag}"), "0") << "the cursor is hidden";
  {
    const AnsiScreen screen = Screen();
    // Title bar: the title centred at offset (80 - 18) / 2, black on bright cyan (a bright
    // background, 100-107).
    EXPECT_EQ(TextFaults(screen, 1, 1, Padded(std::string(31, ' ') + "Terminal Check 1.0", 80), kTitle), "");
    EXPECT_EQ(screen.At(32, 1).background, 106);
    // The first screen: one line of 26, a window 28 x 3 at column 27, row 12.
    EXPECT_EQ(WindowFaults(screen, 27, 12, 28, {"  Hello from the terminal."}), "");
    EXPECT_EQ(BackgroundFaults(screen, 2, 11), "");
    EXPECT_EQ(BackgroundFaults(screen, 12, 14, 27, 54), "");
    EXPECT_EQ(BackgroundFaults(screen, 15, 24), "");
    EXPECT_EQ(TextFaults(screen, 1, 25, Padded(" [Enter] to continue.  [Esc] to quit.", 80), kBottom), "");
  }

  pane_->SendKeys("Escape");
  ASSERT_TRUE(pane_->WaitForText("Do you wish to quit (y/n)?", &last)) << last;
  {
    // Rows 20-24 repainted under a borderless box of 36 x 3 at column 23, row 21, in the prompt
    // colours (background cyan, 46).
    const AnsiScreen screen = Screen();
    EXPECT_EQ(TextFaults(screen, 23, 21, std::string(36, ' '), kPrompt), "");
    EXPECT_EQ(TextFaults(screen, 23, 22, "     Do you wish to quit (y/n)?     ", kPrompt), "");
    EXPECT_EQ(TextFaults(screen, 23, 23, std::string(36, ' '), kPrompt), "");
    EXPECT_EQ(BackgroundFaults(screen, 20, 20), "");
    EXPECT_EQ(BackgroundFaults(screen, 21, 23, 23, 58), "");
    EXPECT_EQ(BackgroundFaults(screen, 24, 24), "");
    EXPECT_EQ(WindowFaults(screen, 27, 12, 28, {"  Hello from the terminal."}), "");
  }

  pane_->SendKeys("n");
  ASSERT_TRUE(pane_->WaitFor(
      [](const std::string& screen) { return screen.find("Do you wish to quit") == std::string::npos; },
      &last))
      << last;
  {
    // The question is gone, the background back and the first screen drawn again.
    const AnsiScreen screen = Screen();
    EXPECT_EQ(BackgroundFaults(screen, 15, 24), "");
    EXPECT_EQ(WindowFaults(screen, 27, 12, 28, {"  Hello from the terminal."}), "");
    EXPECT_EQ(TextFaults(screen, 1, 25, Padded(" [Enter] to continue.  [Esc] to quit.", 80), kBottom), "");
  }

  pane_->SendKeys("Enter");
  ASSERT_TRUE(pane_->WaitForText("  Installed.", &last)) << last;
  {
    // The last screen: a line of 12 gives a window 14 x 3 at column 34, row 12.
    const AnsiScreen screen = Screen();
    EXPECT_EQ(WindowFaults(screen, 34, 12, 14, {"  Installed."}), "");
    EXPECT_EQ(BackgroundFaults(screen, 2, 11), "");
    EXPECT_EQ(BackgroundFaults(screen, 15, 24), "");
  }

  pane_->SendKeys("Enter");
  ExpectShellBack("status=0");
  EXPECT_TRUE(std::filesystem::exists(temp_.Join("c/TERM/HELLO.TXT")));
}

TEST_F(TerminalTest, QuittingGivesTheTerminalBack) {
  Start();
  std::string last;
  ASSERT_TRUE(pane_->WaitForText("Hello from the terminal.", &last)) << last;
  pane_->SendKeys("Escape");
  ASSERT_TRUE(pane_->WaitForText("Do you wish to quit (y/n)?", &last)) << last;
  pane_->SendKeys("y");
  ExpectShellBack("status=1");
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("c/TERM")));
}

// A shrink archive of one member whose data do not decode (no literal coding 7 exists).
std::string DamagedArchive() {
  std::string bytes(58 + 168, '\0');
  const auto word = [&bytes](std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  word(14, 0x0074);  // format mark
  word(16, 1);       // one member
  word(18, 0x0074);  // a first volume
  bytes.replace(58, 7, "BAD.TXT");
  word(58 + 136, 4);  // compressed size
  return bytes + std::string("\x07\x06\x00\x00", 4);
}

TEST_F(TerminalTest, FilesNotInstalledAreNamedAfterTheTerminalIsBack) {
  Start(temp_.WriteFile("script/TERMINAL.CFG",
                        "TITLE \"Terminal Check 1.0\"\r\n"
                        "DEFAULTDIR \"C:\\TERM\", NOASKDIR, NOASKDRIVE\r\n"
                        "FILE \"BAD.SHR\"\r\n"
                        "FILE \"HELLO.TXT\"\r\n"),
        {temp_.WriteFile("src/BAD.SHR", DamagedArchive())});
  std::string last;
  ASSERT_TRUE(
      pane_->WaitForText("not installed (damaged): C:\\TERM\\BAD.TXT\nstatus=3\nrestored\nready$", &last))
      << last;
  EXPECT_EQ(last.find(kShade), std::string::npos) << "written after the DOS screen went: " << last;
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("c/TERM/BAD.TXT")));
  EXPECT_TRUE(std::filesystem::exists(temp_.Join("c/TERM/HELLO.TXT")));
}

}  // namespace
