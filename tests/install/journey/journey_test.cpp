// A whole installation as a user makes and runs it. shr packs a shrink archive and mkdist builds
// Journey Writer's distribution (JOURNEY.CFG, the archive and plain files), both tools of this
// build, and the distribution file itself runs as a child process on temporary drives with a key
// script: title screen, first screen (Esc declined), two ASK questions, a group and an exclusive
// group, a destination that must be created, the overwrite question in the progress window below a
// pop message, the last screen and the README viewer. The frames are compared cell by cell with
// the layout the screens must have; then the files and the install log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/dos/types.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_frames.h"
#include "tests/support/temp_dir.h"

namespace {

namespace attr = platform::dos::attr;
using platform::dos::PackedDateTime;
using test_support::HeadlessFrame;

// The script's colours: the title bright white on bright blue (background 9 reaches the screen
// as the blink bit, which shows as a bright background once blinking is off); the rest default.
constexpr std::uint8_t kTitleColours = 0x9F;
constexpr std::uint8_t kScreenColours = 0x71;  // blue on white
constexpr std::uint8_t kBottomColours = 0x70;
constexpr std::uint8_t kWindowText = 0x17;
constexpr std::uint8_t kWindowFrame = 0x1F;  // the window's foreground in its bright form
constexpr std::uint8_t kPromptColours = 0x30;
constexpr std::uint8_t kFieldColours = 0x71;  // the window colours inverted

constexpr std::uint16_t kCursorHidden = 0x2000;
constexpr std::uint16_t kCursorUnderline = 0x0607;  // insert mode, and the shape the machine starts with
constexpr std::uint16_t kCursorBlock = 0x0007;      // overwrite mode, group list

// SCREENFILLCHAR "JOURNEY ", 3: the shift is (80 x 8 - 3) mod 8.
constexpr std::string_view kFillText = "JOURNEY ";
constexpr int kFillShift = 5;

constexpr std::string_view kTitle = "Journey Writer 3.0 Setup";
constexpr std::string_view kEnterPrompt = " [Enter] to continue.  [Esc] to quit.";
constexpr std::string_view kF2Prompt = " [Space] to toggle.  [F2] or [Enter] to continue.  [Esc] to quit.";
constexpr std::string_view kReadMePrompt =
    " [Enter] to continue. [PgDn]=Next Page. [PgUp]=Prev Page. [ARROWS]=Scroll.";

// The keys of the journey, one step per screen; each key is typed when a frame is written.
enum Step {
  kFirstScreen,
  kQuitQuestion,
  kFirstScreenAgain,
  kAskName,
  kAskLetters,
  kMainGroup,
  kTemplateGroup,
  kDestination,
  kInvalidDirectory,
  kDestinationAgain,
  kOverwrite,
  kLastScreen,
  kReadme,
};
constexpr std::string_view kStepKeys[] = {
    "<Esc>",
    "n",
    "<Enter>",
    "Bob<Esc>Ada<Enter>",  // Esc puts back the answer the field had
    // C:\DATA -> C:\LETTRES, back over RES, overwrite mode, ER -> C:\LETTERS.
    "<Backspace><Backspace><Backspace><Backspace>LETTRES<Left><Left><Left><Ins>ER<End><Enter>",
    "<Down><Space><Enter>",
    "<Down><Down><Up><Space><Enter>",
    "<Home><Del><Del><Enter>",  // \JW, without its drive
    "<Space>",
    "<Home>C:<End><Backspace><Backspace>APPS\\JW<Enter>",
    "y",
    "<Enter>",
    "<PgDn><Enter>",
};

int KeyCount(std::string_view keys) {
  int count = 0;
  for (std::size_t i = 0; i < keys.size(); ++i, ++count) {
    if (keys[i] == '<') i = keys.find('>', i);
  }
  return count;
}

PackedDateTime Stamp(int year, int month, int day, int hour, int minute, int second) {
  return {static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day),
          static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2)};
}

// The README: 25 lines ended by CR LF and a last line without one, which the viewer never shows.
std::string ReadmeLine(int number) {
  return "Line " + std::string(number < 10 ? "0" : "") + std::to_string(number) + " of the journey notes.";
}
std::string ReadmeText() {
  std::string text;
  for (int line = 1; line <= 25; ++line) text += ReadmeLine(line) + "\r\n";
  return text + "An unterminated last line.";
}

const std::string kHelpText = "Press F1 for help on every screen.\r\n";
const std::string kPrivateTemplate = "Dear friend,\r\n\r\nWith love,\r\n";
const std::string kBusinessTemplate = "Dear Sir or Madam,\r\n\r\nYours faithfully,\r\n";
const std::string kPoemsTemplate = "Roses are red,\r\n";
const std::string kLetters = "The first letter of the journey.\r\n";
const std::string kAdaNotes = "Notes for Ada.\r\n";

// Progress: the space needed is 4000 (global) + 4000 (item 01) + 4000 (item 02) + 2000 (item 11),
// and JW.EXE is sized so that the archive and PRIVATE.TPL make 7000 bytes before LETTERS.TXT.
constexpr std::size_t kBytesBeforeLetters = 7000;
std::string ProgramBytes() {
  const std::size_t size =
      kBytesBeforeLetters - ReadmeText().size() - kHelpText.size() - kPrivateTemplate.size();
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 13) & 0xFF);
  return bytes;
}

const PackedDateTime kProgramStamp = Stamp(1994, 3, 10, 9, 30, 0);
const PackedDateTime kReadmeStamp = Stamp(1994, 3, 11, 8, 0, 0);
const PackedDateTime kHelpStamp = Stamp(1994, 3, 12, 17, 45, 10);
const PackedDateTime kTemplateStamp = Stamp(1994, 4, 1, 12, 0, 0);
const PackedDateTime kLettersStamp = Stamp(1994, 5, 2, 14, 20, 30);
const PackedDateTime kOldLettersStamp = Stamp(1990, 1, 1, 0, 0, 0);

enum class Border { kSingle, kDouble };

// A window as it is opened: screen column and row of its top-left corner, width and height.
struct Window {
  int column;
  int row;
  int width;
  int height;
  Border border = Border::kSingle;

  bool Covers(int c, int r) const {
    return c >= column && c < column + width && r >= row && r < row + height;
  }
};

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

std::string Cell(int column, int row) {
  return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

std::string Hex(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// The fill text anchored at column 1, row 2, moving by the shift on every row down.
char PatternAt(int column, int row) {
  const int length = static_cast<int>(kFillText.size());
  const int index = ((row - 2) * kFillShift + column - 1) % length;
  return kFillText[index < 0 ? 0 : index];
}

// The background pattern over rows 2-24 outside the windows; the first faults found, or "".
std::string BackgroundFaults(const HeadlessFrame& frame, std::initializer_list<Window> windows) {
  std::string faults;
  int count = 0;
  for (int row = 2; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool covered = false;
      for (const Window& window : windows) covered = covered || window.Covers(column, row);
      if (covered) continue;
      if (frame.At(column, row) == PatternAt(column, row) && frame.Attribute(column, row) == kScreenColours)
        continue;
      if (++count <= 5) {
        faults += "background " + Cell(column, row) + ": '" + frame.At(column, row) + "' " +
                  Hex(frame.Attribute(column, row)) + ", wanted '" + PatternAt(column, row) + "' " +
                  Hex(kScreenColours) + "\n";
      }
    }
  }
  if (count > 5) faults += std::to_string(count) + " cells in all\n";
  return faults;
}

// Text at a screen position in the given colours. A blank shows only its background, so only
// the background of a blank is compared (a cleared window keeps the bright frame colour there).
std::string TextFaults(const HeadlessFrame& frame, int column, int row, std::string_view text,
                       std::uint8_t colours) {
  std::string faults;
  const std::string shown = frame.Text(column, row, static_cast<int>(text.size()));
  if (shown != text)
    faults += "text at " + Cell(column, row) + ": \"" + shown + "\", wanted \"" + std::string(text) + "\"\n";
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const std::uint8_t shown_colours = frame.Attribute(column + i, row);
    const bool blank = text[i] == ' ';
    if (blank ? (shown_colours >> 4) != (colours >> 4) : shown_colours != colours) {
      faults += "colours at " + Cell(column + i, row) + ": " + Hex(shown_colours) + ", wanted " +
                Hex(colours) + (blank ? " (background)" : "") + "\n";
      break;
    }
  }
  return faults;
}

// A window's frame (corners, sides, the title over the top row) and its interior: the lines from
// its first interior row on, blank after them, in the window's colours. One interior row (1-based)
// can be left to other checks, for an input field.
std::string WindowFaults(const HeadlessFrame& frame, const Window& window,
                         const std::vector<std::string>& lines, std::string_view title = "",
                         int other_row = 0) {
  struct Glyphs {
    char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
  };
  static constexpr Glyphs kSingle = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
  static constexpr Glyphs kDouble = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
  const Glyphs& g = window.border == Border::kSingle ? kSingle : kDouble;
  std::string faults;
  const int left = window.column;
  const int right = window.column + window.width - 1;
  const int top = window.row;
  const int bottom = window.row + window.height - 1;
  const auto expect = [&](int column, int row, char glyph, std::uint8_t colours) {
    if (frame.At(column, row) != glyph || frame.Attribute(column, row) != colours) {
      faults += "window cell " + Cell(column, row) + ": " +
                Hex(static_cast<std::uint8_t>(frame.At(column, row))) + " " +
                Hex(frame.Attribute(column, row)) + ", wanted " + Hex(static_cast<std::uint8_t>(glyph)) +
                " " + Hex(colours) + "\n";
    }
  };
  const int pad = (window.width - static_cast<int>(title.size())) / 2;
  for (int column = left + 1; column < right; ++column) {
    const int offset = column - left - pad;  // 0 at the title's first character
    const bool in_title = offset >= 0 && offset < static_cast<int>(title.size());
    expect(column, top, in_title ? title[offset] : g.horizontal, in_title ? kWindowText : kWindowFrame);
    expect(column, bottom, g.horizontal, kWindowFrame);
  }
  for (int row = top + 1; row < bottom; ++row) {
    expect(left, row, g.vertical, kWindowFrame);
    expect(right, row, g.vertical, kWindowFrame);
  }
  expect(left, top, g.top_left, kWindowFrame);
  expect(right, top, g.top_right, kWindowFrame);
  expect(left, bottom, g.bottom_left, kWindowFrame);
  expect(right, bottom, g.bottom_right, kWindowFrame);
  for (int row = 1; row <= window.height - 2; ++row) {
    if (row == other_row) continue;
    const std::string line = row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
    faults += TextFaults(frame, left + 1, top + row, Padded(line, window.width - 2), kWindowText);
  }
  return faults;
}

// The box of the ASK questions and of the destination entry: 44 wide at column 19, row 10, over
// the background; the question's lines from its second interior row, the field in the inverted
// colours, 40 wide at column 2 of its interior row field_row.
std::string InputBoxFaults(const HeadlessFrame& frame, int height, const std::vector<std::string>& question,
                           int field_row, std::string_view field) {
  const Window box{19, 10, 44, height};
  std::vector<std::string> lines = {""};
  for (const std::string& line : question) lines.push_back(" " + line);
  return BackgroundFaults(frame, {box}) + WindowFaults(frame, box, lines, "", field_row) +
         TextFaults(frame, 21, 10 + field_row, Padded(field, 40), kFieldColours);
}

std::string TitleBarFaults(const HeadlessFrame& frame) {
  // The title centred at offset (80 - 24) / 2 in a bar of 80 cells.
  return TextFaults(frame, 1, 1, std::string(28, ' ') + std::string(kTitle) + std::string(28, ' '),
                    kTitleColours);
}

std::string BottomLineFaults(const HeadlessFrame& frame, std::string_view text) {
  return TextFaults(frame, 1, 25, Padded(text, 80), kBottomColours);
}

std::string CursorFaults(const HeadlessFrame& frame, int column, int row, std::uint16_t shape) {
  if (frame.cursor_column == column && frame.cursor_row == row && frame.cursor_shape == shape) return "";
  return "cursor at " + Cell(frame.cursor_column, frame.cursor_row) + " shape " +
         Hex(static_cast<std::uint8_t>(frame.cursor_shape >> 8)) + Hex(frame.cursor_shape & 0xFF) +
         ", wanted " + Cell(column, row) + " " + Hex(static_cast<std::uint8_t>(shape >> 8)) +
         Hex(shape & 0xFF) + "\n";
}

std::string ShapeFaults(const HeadlessFrame& frame, std::uint16_t shape) {
  return CursorFaults(frame, frame.cursor_column, frame.cursor_row, shape);
}

// What the journey left behind: its folder (dist/, c/, the frames file), the exit status, standard
// error and the frames. problem names what kept the journey from running at all.
struct JourneyRun {
  test_support::TempDir temp;
  std::string problem;
  int status = -1;
  std::string errors;
  std::vector<HeadlessFrame> frames;
};

// The archive's members and the plain files as host files with their DOS stamps and attributes,
// PROGRAM.SHR packed from the members by shr, and JOURNEY.EXE written by mkdist (this build's tools).
std::string BuildDistribution(const test_support::TempDir& temp) {
  const struct {
    const char* name;
    std::string bytes;
    PackedDateTime stamp;
    std::uint8_t attributes;
  } kMembers[] = {
      {"JW.EXE", ProgramBytes(), kProgramStamp, attr::kArchive},
      {"README.TXT", ReadmeText(), kReadmeStamp, attr::kArchive},
      {"HELP/JW.HLP", kHelpText, kHelpStamp, attr::kArchive | attr::kReadOnly},
  };
  std::vector<std::string> pack = {SHR_PROGRAM, "create", "-C", temp.MakeDir("program"),
                                   temp.Join("src/PROGRAM.SHR")};
  for (const auto& member : kMembers) {
    const std::string path = temp.WriteFile(std::string("program/") + member.name, member.bytes);
    if (!platform::dos::host::WriteStamp(path, member.stamp) ||
        !platform::dos::host::WriteAttributes(path, member.attributes)) {
      return "cannot give " + path + " its stamp and attributes";
    }
    pack.push_back(member.name);
  }
  temp.MakeDir("src");
  const test_support::ChildResult packed = test_support::RunChild(pack);
  if (packed.status != 0) return "shr ended with " + std::to_string(packed.status) + ": " + packed.err;

  std::vector<std::string> command = {MKDIST_PROGRAM, "create", temp.Join("dist/JOURNEY.EXE"), JOURNEY_SCRIPT,
                                      temp.Join("src/PROGRAM.SHR")};
  const struct {
    const char* name;
    const std::string& bytes;
    PackedDateTime stamp;
  } kPlainFiles[] = {{"BUSINESS.TPL", kBusinessTemplate, kTemplateStamp},
                     {"PRIVATE.TPL", kPrivateTemplate, kTemplateStamp},
                     {"POEMS.TPL", kPoemsTemplate, kTemplateStamp},
                     {"LETTERS.TXT", kLetters, kLettersStamp},
                     {"ADA.TXT", kAdaNotes, kTemplateStamp}};
  for (const auto& file : kPlainFiles) {
    const std::string path = temp.WriteFile(std::string("src/") + file.name, file.bytes);
    if (!platform::dos::host::WriteStamp(path, file.stamp)) return "cannot stamp " + path;
    command.push_back(path);
  }
  temp.MakeDir("dist");
  const test_support::ChildResult made = test_support::RunChild(command);
  if (made.status != 0) return "mkdist ended with " + std::to_string(made.status) + ": " + made.err;
  return "";
}

// Drive C: holds an older C:\LETTERS\LETTERS.TXT, so LETTERS.TXT asks before it is replaced.
std::string RunDistribution(JourneyRun& run) {
  const std::string old_letters = run.temp.WriteFile("c/LETTERS/LETTERS.TXT", "An old letter.\r\n");
  if (!platform::dos::host::WriteStamp(old_letters, kOldLettersStamp)) return "cannot stamp " + old_letters;
  std::string keys = "# Journey Writer, every screen of the road\n";
  for (std::string_view step : kStepKeys) keys += std::string(step) + "\n";
  const test_support::TempDir& temp = run.temp;
  const test_support::ChildResult result = test_support::RunChild(
      {temp.Join("dist/JOURNEY.EXE"), "--drive", "A=" + temp.Join("dist"), "--read-only", "A", "--drive",
       "C=" + temp.Join("c"), "--program", "A:\\JOURNEY.EXE", "--keys", temp.WriteFile("keys", keys),
       "--screens", temp.Join("frames"), "--screens-attrs"},
      temp.MakeDir("work"));
  run.status = result.status;
  run.errors = result.err;
  if (!std::filesystem::exists(temp.Join("frames"))) return "no frames; standard error: " + result.err;
  try {
    run.frames = test_support::ParseFrames(temp.ReadFile("frames"));
  } catch (const std::runtime_error& broken) {
    return broken.what();
  }
  return "";
}

// The journey runs once for all the tests below, which look at different parts of it.
const JourneyRun& Journey() {
  static JourneyRun run;
  static const bool ran = [] {
    run.problem = BuildDistribution(run.temp);
    if (run.problem.empty()) run.problem = RunDistribution(run);
    return true;
  }();
  static_cast<void>(ran);
  return run;
}

class JourneyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(journey_.problem, "") << "the journey could not be run"; }

  // The frame written before key number `key` (0-based) of a step was typed. A run that ended
  // early gives a blank frame, so that every check of it fails.
  const HeadlessFrame& FrameOf(Step step, int key = 0) const {
    std::size_t number = key;
    for (int i = 0; i < step; ++i) number += KeyCount(kStepKeys[i]);
    if (number < journey_.frames.size()) return journey_.frames[number];
    ADD_FAILURE() << "the run has no frame before key " << key << " of step " << step;
    static const HeadlessFrame kBlank = [] {
      HeadlessFrame blank;
      blank.rows.assign(HeadlessFrame::kRows, std::string(HeadlessFrame::kColumns, ' '));
      blank.attributes.assign(HeadlessFrame::kRows, std::vector<std::uint8_t>(HeadlessFrame::kColumns, 0));
      return blank;
    }();
    return kBlank;
  }

  // The host path of a file of drive C:, given with "/".
  std::string Host(const std::string& c_path) const { return journey_.temp.Join("c/" + c_path); }

  const JourneyRun& journey_ = Journey();
};

TEST_F(JourneyTest, EveryKeyMeetsAScreenAndTheRunEndsNormally) {
  EXPECT_EQ(journey_.status, 0) << journey_.errors;
  int keys = 0;
  for (std::string_view step : kStepKeys) keys += KeyCount(step);
  ASSERT_EQ(journey_.frames.size(), static_cast<std::size_t>(keys + 1)) << "one frame per key and the end";
  const HeadlessFrame& last = journey_.frames.back();
  EXPECT_TRUE(last.is_exit);
  EXPECT_EQ(last.exit_status, 0);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(last.Text(1, row, 80), std::string(80, ' ')) << "cls, row " << row;
  EXPECT_EQ(last.cursor_shape, kCursorUnderline) << "the shape found at start is put back";
}

TEST_F(JourneyTest, TheTitleScreenShowsTheFirstScreen) {
  const HeadlessFrame& frame = FrameOf(kFirstScreen);
  SCOPED_TRACE(frame.Describe());
  EXPECT_EQ(TitleBarFaults(frame), "");
  EXPECT_EQ(BottomLineFaults(frame, kEnterPrompt), "");
  // Longest line 57: width ((57 + 3) / 2) x 2 = 60, height 3 + 2, centred at column 11, row 11.
  const Window window{11, 11, 60, 5};
  EXPECT_EQ(BackgroundFaults(frame, {window}), "");
  EXPECT_EQ(WindowFaults(frame, window,
                         {"  Welcome to Journey Writer 3.0.", "",
                          "  This program installs Journey Writer on your hard disk."}),
            "");
  EXPECT_EQ(ShapeFaults(frame, kCursorHidden), "");
}

TEST_F(JourneyTest, EscAsksWhetherToQuitAndNoRedrawsTheFirstScreen) {
  const HeadlessFrame& first = FrameOf(kFirstScreen);
  const HeadlessFrame& question = FrameOf(kQuitQuestion);
  SCOPED_TRACE(question.Describe());
  // Rows 20-24 repainted, a borderless box in the prompt colours at column 23, row 21, 36 x 3,
  // its text centred on the box's second row.
  const Window box{23, 21, 36, 3};
  for (int row = 21; row <= 23; ++row) {
    const std::string text = row == 22 ? "     Do you wish to quit (y/n)?     " : std::string(36, ' ');
    EXPECT_EQ(TextFaults(question, 23, row, text, kPromptColours), "");
  }
  EXPECT_EQ(BackgroundFaults(question, {box, {11, 11, 60, 5}}), "");
  for (int row = 1; row < 20; ++row) {
    EXPECT_EQ(question.rows[row - 1], first.rows[row - 1]) << "row " << row << " is left alone";
    EXPECT_EQ(question.attributes[row - 1], first.attributes[row - 1]) << "row " << row;
  }

  const HeadlessFrame& again = FrameOf(kFirstScreenAgain);
  EXPECT_EQ(again.rows, first.rows) << again.Describe();
  EXPECT_EQ(again.attributes, first.attributes);
  EXPECT_EQ(ShapeFaults(again, kCursorHidden), "");
}

TEST_F(JourneyTest, TheAskQuestionsAreTypedAndEdited) {
  {
    // A prompt under 40 characters: a box of 44 x 7 at column 19, row 10, the field on its row 4.
    const HeadlessFrame& frame = FrameOf(kAskName);
    SCOPED_TRACE(frame.Describe());
    EXPECT_EQ(InputBoxFaults(frame, 7, {"Your name:"}, 4, ""), "");
    EXPECT_EQ(CursorFaults(frame, 21, 14, kCursorUnderline), "");
    EXPECT_EQ(TitleBarFaults(frame), "");
    EXPECT_EQ(BottomLineFaults(frame, kEnterPrompt), "");
    const HeadlessFrame& typed = FrameOf(kAskName, 3);
    EXPECT_EQ(TextFaults(typed, 21, 14, Padded("Bob", 40), kFieldColours), "");
    EXPECT_EQ(CursorFaults(typed, 24, 14, kCursorUnderline), "");
    const HeadlessFrame& restored = FrameOf(kAskName, 4);
    EXPECT_EQ(TextFaults(restored, 21, 14, std::string(40, ' '), kFieldColours), "")
        << "Esc restored the field";
    EXPECT_EQ(CursorFaults(restored, 21, 14, kCursorUnderline), "");
    EXPECT_EQ(TextFaults(FrameOf(kAskName, 7), 21, 14, Padded("Ada", 40), kFieldColours), "");
  }
  {
    // A prompt over 40 characters: broken at its last blank before index 40, a box 8 high, the
    // field on row 5.
    const HeadlessFrame& frame = FrameOf(kAskLetters);
    SCOPED_TRACE(frame.Describe());
    EXPECT_EQ(InputBoxFaults(frame, 8, {"Where shall the letters of the journey", "be kept?"}, 5, "C:\\DATA"),
              "");
    EXPECT_EQ(CursorFaults(frame, 28, 15, kCursorUnderline), "") << "the cursor after the pre-filled answer";

    static const struct {
      int key;  // the frame before this key of the step
      const char* field;
      int cursor_column;
      std::uint16_t shape;
    } kEdits[] = {
        {4, "C:\\", 24, kCursorUnderline},          // four Backspaces
        {11, "C:\\LETTRES", 31, kCursorUnderline},  // typed in insert mode
        {14, "C:\\LETTRES", 28, kCursorUnderline},  // three Lefts
        {15, "C:\\LETTRES", 28, kCursorBlock},      // Ins: overwrite mode
        {17, "C:\\LETTERS", 30, kCursorBlock},      // E and R written over R and E
        {18, "C:\\LETTERS", 31, kCursorBlock},      // End
    };
    for (const auto& edit : kEdits) {
      const HeadlessFrame& step = FrameOf(kAskLetters, edit.key);
      EXPECT_EQ(TextFaults(step, 21, 15, Padded(edit.field, 40), kFieldColours), "")
          << "before key " << edit.key;
      EXPECT_EQ(CursorFaults(step, edit.cursor_column, 15, edit.shape), "") << "before key " << edit.key;
    }
  }
}

TEST_F(JourneyTest, TheGroupsAreChosenAndTheExclusiveOneKeepsOneItem) {
  {
    // Longest line 31: width (31 / 2) x 2 = 30, 4 lines: height 6, at column 26, row 10. Lines show
    // from their fourth character; the cursor sits on the check character (item column 2).
    const HeadlessFrame& frame = FrameOf(kMainGroup);
    SCOPED_TRACE(frame.Describe());
    const Window window{26, 10, 30, 6};
    EXPECT_EQ(BackgroundFaults(frame, {window}), "");
    EXPECT_EQ(WindowFaults(frame, window,
                           {"Choose the parts to install:", "", "[X] Program files", "[ ] Letter templates"}),
              "");
    EXPECT_EQ(BottomLineFaults(frame, kF2Prompt), "");
    EXPECT_EQ(CursorFaults(frame, 28, 13, kCursorBlock), "");
    EXPECT_EQ(CursorFaults(FrameOf(kMainGroup, 1), 28, 14, kCursorBlock), "") << "Down";
    const HeadlessFrame& toggled = FrameOf(kMainGroup, 2);
    EXPECT_EQ(toggled.Text(27, 13, 3), "[X]");
    EXPECT_EQ(toggled.Text(27, 14, 3), "[X]") << "Space checked the second item";
    EXPECT_EQ(CursorFaults(toggled, 28, 14, kCursorBlock), "");
  }
  {
    // Group 2 follows because item 02 is checked. Longest line 27: 26 wide, 7 high, column 28.
    const HeadlessFrame& frame = FrameOf(kTemplateGroup);
    SCOPED_TRACE(frame.Describe());
    const Window window{28, 10, 26, 7};
    EXPECT_EQ(BackgroundFaults(frame, {window}), "");
    EXPECT_EQ(WindowFaults(frame, window,
                           {"Choose one template set:", "", "[X] Business letters", "[ ] Private letters",
                            "[ ] Poems"}),
              "");
    EXPECT_EQ(BottomLineFaults(frame, kF2Prompt), "");
    EXPECT_EQ(CursorFaults(frame, 30, 13, kCursorBlock), "");
    EXPECT_EQ(CursorFaults(FrameOf(kTemplateGroup, 3), 30, 14, kCursorBlock), "") << "Down, Down, Up";
    const HeadlessFrame& chosen = FrameOf(kTemplateGroup, 4);
    EXPECT_EQ(chosen.Text(29, 13, 3), "[ ]") << "an exclusive group unchecks the others";
    EXPECT_EQ(chosen.Text(29, 14, 3), "[X]");
    EXPECT_EQ(chosen.Text(29, 15, 3), "[ ]");
    EXPECT_EQ(CursorFaults(chosen, 30, 14, kCursorBlock), "");
  }
}

TEST_F(JourneyTest, TheDestinationIsTypedWholeAndAPathWithoutDriveIsRefused) {
  // Mode 0 and its default question of 49 characters: two lines, a box 8 high, field on row 5.
  const HeadlessFrame& frame = FrameOf(kDestination);
  SCOPED_TRACE(frame.Describe());
  EXPECT_EQ(InputBoxFaults(frame, 8, {"Please enter the destination drive and", "directory:"}, 5, "C:\\JW"),
            "");
  EXPECT_EQ(CursorFaults(frame, 26, 15, kCursorUnderline), "");
  EXPECT_EQ(BottomLineFaults(frame, kEnterPrompt), "") << "the group selection put the Enter line back";
  const HeadlessFrame& cut = FrameOf(kDestination, 3);
  EXPECT_EQ(TextFaults(cut, 21, 15, Padded("\\JW", 40), kFieldColours), "");
  EXPECT_EQ(CursorFaults(cut, 21, 15, kCursorUnderline), "");

  {
    // "Invalid directory !" in a borderless popup of 19 + 4 columns at column 29, row 20, in the
    // error colours (white on red), below the box that stays.
    const HeadlessFrame& popup = FrameOf(kInvalidDirectory);
    SCOPED_TRACE(popup.Describe());
    const Window box{29, 20, 23, 3};
    EXPECT_EQ(TextFaults(popup, 29, 20, std::string(23, ' '), 0x47), "");
    EXPECT_EQ(TextFaults(popup, 29, 21, " Invalid directory !   ", 0x47), "");
    EXPECT_EQ(TextFaults(popup, 29, 22, std::string(23, ' '), 0x47), "");
    EXPECT_EQ(BackgroundFaults(popup, {box, {19, 10, 44, 8}}), "");
    EXPECT_EQ(TextFaults(popup, 21, 15, Padded("\\JW", 40), kFieldColours), "");
  }

  // The same field again, the popup gone, the cursor after the text.
  const HeadlessFrame& again = FrameOf(kDestinationAgain);
  EXPECT_EQ(InputBoxFaults(again, 8, {"Please enter the destination drive and", "directory:"}, 5, "\\JW"), "")
      << again.Describe();
  EXPECT_EQ(CursorFaults(again, 24, 15, kCursorUnderline), "");
  const HeadlessFrame& typed = FrameOf(kDestinationAgain, 13);
  EXPECT_EQ(TextFaults(typed, 21, 15, Padded("C:\\APPS\\JW", 40), kFieldColours), "");
  EXPECT_EQ(CursorFaults(typed, 31, 15, kCursorUnderline), "");
}

TEST_F(JourneyTest, TheOverwriteQuestionStandsInTheProgressWindowBelowThePopMessage) {
  const HeadlessFrame& frame = FrameOf(kOverwrite);
  SCOPED_TRACE(frame.Describe());
  // The pop message (one line of 26): a box 28 x 3 centred in the upper 15 rows, at column 27,
  // row 7; the progress window moves to offset (3 + 1) / 2 + 2 = 4, its top row to 11.
  const Window pop{27, 7, 28, 3};
  const Window progress{19, 11, 44, 9, Border::kDouble};
  EXPECT_EQ(BackgroundFaults(frame, {pop, progress}), "");
  EXPECT_EQ(WindowFaults(frame, pop, {"  Letters travel with you."}), "");
  // 7000 of 14000 bytes: 50 % at column 18 of row 5, 20 of 40 cells full on row 6.
  EXPECT_EQ(
      WindowFaults(frame, progress,
                   {"", " File exists. Overwrite (y/n)?", " LETTERS.TXT", "", std::string(17, ' ') + " 50%"},
                   "", 6),
      "");
  EXPECT_EQ(TextFaults(frame, 21, 17, std::string(20, '\xDB'), 0x1F), "");
  EXPECT_EQ(TextFaults(frame, 41, 17, std::string(20, '\xB2'), kWindowText), "");
  EXPECT_EQ(BottomLineFaults(frame, ""), "") << "the bottom line is blank while installing";
  // The key is echoed right after the prompt, with the cursor in the shape found at start.
  EXPECT_EQ(CursorFaults(frame, 50, 13, kCursorUnderline), "");
  EXPECT_EQ(TitleBarFaults(frame), "");
}

TEST_F(JourneyTest, TheLastScreenAndTheReadmeViewerEndTheRun) {
  {
    const HeadlessFrame& frame = FrameOf(kLastScreen);
    SCOPED_TRACE(frame.Describe());
    // Line of 38: 40 wide, 3 high, at column 21, row 12, over a background repainted whole.
    const Window window{21, 12, 40, 3};
    EXPECT_EQ(BackgroundFaults(frame, {window}), "");
    EXPECT_EQ(WindowFaults(frame, window, {"  Journey Writer 3.0 is now installed."}), "");
    EXPECT_EQ(BottomLineFaults(frame, kEnterPrompt), "");
    EXPECT_EQ(TitleBarFaults(frame), "");
    EXPECT_EQ(ShapeFaults(frame, kCursorHidden), "");
  }
  {
    // The installed README from C:\APPS\JW: a double frame at column 3, row 4, 76 x 20, titled with
    // the SHOWREADME text, 18 lines of 74 columns.
    const HeadlessFrame& frame = FrameOf(kReadme);
    SCOPED_TRACE(frame.Describe());
    const Window window{3, 4, 76, 20, Border::kDouble};
    EXPECT_EQ(BackgroundFaults(frame, {window}), "");
    const auto page = [](int top) {
      std::vector<std::string> lines;
      for (int row = 1; row <= 18; ++row) lines.push_back(ReadmeLine(top + row));
      return lines;
    };
    EXPECT_EQ(WindowFaults(frame, window, page(0), "README.TXT"), "");
    EXPECT_EQ(BottomLineFaults(frame, kReadMePrompt), "");
    EXPECT_EQ(TitleBarFaults(frame), "");
    EXPECT_EQ(ShapeFaults(frame, kCursorHidden), "");
    // PgDn on 25 lines: top = 7, the last page shows lines 8 to 25; the unterminated tail is no line.
    const HeadlessFrame& next = FrameOf(kReadme, 1);
    EXPECT_EQ(WindowFaults(next, window, page(7), "README.TXT"), "") << next.Describe();
  }
}

TEST_F(JourneyTest, TheChosenFilesAreInstalledWithTheirStampsAndAttributes) {
  ASSERT_EQ(journey_.status, 0) << journey_.errors;
  static const struct {
    const char* path;
    std::string bytes;
    PackedDateTime stamp;
    std::uint8_t attributes;
  } kInstalled[] = {
      // Members keep their stored attributes and stamps.
      {"APPS/JW/JW.EXE", ProgramBytes(), kProgramStamp, attr::kArchive},
      {"APPS/JW/README.TXT", ReadmeText(), kReadmeStamp, attr::kArchive},
      {"APPS/JW/HELP/JW.HLP", kHelpText, kHelpStamp, attr::kArchive | attr::kReadOnly},
      // Copies take the source's stamp and the FILE line's attributes (none: a normal file).
      {"APPS/JW/PRIVATE.TPL", kPrivateTemplate, kTemplateStamp, 0},
      {"LETTERS/LETTERS.TXT", kLetters, kLettersStamp, attr::kArchive | attr::kReadOnly},
      {"APPS/JW/ADA.TXT", kAdaNotes, kTemplateStamp, 0},
  };
  for (const auto& file : kInstalled) {
    ASSERT_TRUE(std::filesystem::exists(Host(file.path))) << file.path;
    EXPECT_EQ(journey_.temp.ReadFile("c/" + std::string(file.path)), file.bytes) << file.path;
    const auto stamp = platform::dos::host::ReadStamp(Host(file.path));
    ASSERT_TRUE(stamp.has_value()) << file.path;
    EXPECT_EQ(stamp->date, file.stamp.date) << file.path;
    EXPECT_EQ(stamp->time, file.stamp.time) << file.path;
    EXPECT_EQ(platform::dos::host::ReadAttributes(Host(file.path)), file.attributes) << file.path;
  }
  for (const char* absent :
       {"APPS/JW/BUSINESS.TPL", "APPS/JW/POEMS.TPL", "APPS/JW/PROGRAM.SHR", "DATA", "JW"}) {
    EXPECT_FALSE(std::filesystem::exists(Host(absent))) << absent;
  }
}

TEST_F(JourneyTest, TheInstallLogRecordsTheRunInOrder) {
  ASSERT_EQ(journey_.status, 0) << journey_.errors;
  const std::string log = Host("APPS/JW/INSTALL.LOG");
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_EQ(platform::dos::host::ReadAttributes(log), attr::kHidden) << "hidden and nothing else";
  EXPECT_EQ(journey_.temp.ReadFile("c/APPS/JW/INSTALL.LOG"),
            "DIRECTORY: C:\\APPS\r\n"
            "DIRECTORY: C:\\APPS\\JW\r\n"
            "DEFAULTDIR: C:\\APPS\\JW\r\n"
            "UNINSTALLBEGINPROMPT: \"Do you want this application removed from your system?\"\r\n"
            "UNINSTALLENDPROMPT: \"This application has been successfully removed from your system.\"\r\n"
            "UNINSTALLTITLEPROMPT: \"UnInstall\"\r\n"
            "FILE: C:\\APPS\\JW\\JW.EXE\r\n"
            "FILE: C:\\APPS\\JW\\README.TXT\r\n"
            "DIRECTORY: C:\\APPS\\JW\\HELP\r\n"
            "FILE: C:\\APPS\\JW\\HELP\\JW.HLP\r\n"
            "FILE: C:\\APPS\\JW\\PRIVATE.TPL\r\n"
            "FILE: C:\\LETTERS\\LETTERS.TXT\r\n"
            "FILE: C:\\APPS\\JW\\ADA.TXT\r\n");
}

}  // namespace
