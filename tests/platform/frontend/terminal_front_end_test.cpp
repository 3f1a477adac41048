// The terminal front end while a program works without waiting, on a terminal that records what
// is drawn and a clock that the test moves.

#include "platform/frontend/terminal_front_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/frontend/bios_keys.h"
#include "tests/support/temp_dir.h"

namespace platform::frontend {
namespace {

struct Drawing {
  std::uint64_t ms = 0;
  std::string bytes;
};

// 80 x 25; what the test queues is what the user typed; waiting for input lets the clock run.
class RecordingTerminal final : public TerminalPort {
 public:
  RecordingTerminal(std::uint64_t& now_ms, std::vector<Drawing>& drawings, std::deque<std::string>& typed,
                    bool& closed)
      : now_ms_(now_ms), drawings_(drawings), typed_(typed), closed_(closed) {}
  ~RecordingTerminal() override { closed_ = true; }
  RecordingTerminal(const RecordingTerminal&) = delete;
  RecordingTerminal& operator=(const RecordingTerminal&) = delete;

  void Write(std::string_view bytes) override { drawings_.push_back({now_ms_, std::string(bytes)}); }
  std::string Read(int timeout_ms) override {
    if (!typed_.empty()) {
      std::string bytes = typed_.front();
      typed_.pop_front();
      return bytes;
    }
    now_ms_ += static_cast<std::uint64_t>(std::max(timeout_ms, 0));
    return {};
  }
  Size size() const override { return {80, 25}; }
  bool TakeRedrawRequest() override { return false; }
  bool input_ended() const override { return false; }

 private:
  std::uint64_t& now_ms_;
  std::vector<Drawing>& drawings_;
  std::deque<std::string>& typed_;
  bool& closed_;
};

// The host's standard error: what reaches it, and whether any of it came while the terminal still
// showed the screen.
class ErrorStream final : public std::streambuf {
 public:
  explicit ErrorStream(const bool& terminal_closed) : terminal_closed_(terminal_closed) {}
  std::string text;
  bool written_over_the_screen = false;

 protected:
  int overflow(int c) override {
    if (!terminal_closed_) written_over_the_screen = true;
    text += static_cast<char>(c);
    return c;
  }

 private:
  const bool& terminal_closed_;
};

class TerminalFrontEndTest : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kStartMs = 10'000;

  TerminalFrontEndTest() {
    config_.drives = {
        {'A', {{temp_.MakeDir("one"), "ONE"}, {temp_.MakeDir("two"), "TWO"}}, false},
        {'C', {{temp_.MakeDir("c"), ""}}, false},
    };
    machine_ = std::make_unique<Machine>(config_, time::TimeMode::kVirtual);
    front_end_ = std::make_unique<TerminalFrontEnd>(
        *machine_, std::make_unique<RecordingTerminal>(now_ms_, drawings_, typed_, terminal_closed_),
        [this] {
          ++clock_reads_;
          return now_ms_;
        },
        error_stream_);
    machine_->SetFrontEnd(front_end_.get());
    // The program's first look at the keyboard draws the whole screen; what follows is new.
    front_end_->Poll();
    drawings_.clear();
    clock_reads_ = 0;
  }

  // Step i of a long piece of work: one more glyph on the screen, one change.
  void Step(int i, std::uint8_t glyph = '#') {
    machine_->video().Put(i % video::kColumns, i / video::kColumns, {glyph, 0x07});
  }

  test_support::TempDir temp_;
  MachineConfig config_;
  std::uint64_t now_ms_ = kStartMs;
  int clock_reads_ = 0;
  std::vector<Drawing> drawings_;
  std::deque<std::string> typed_;
  bool terminal_closed_ = false;
  ErrorStream error_buffer_{terminal_closed_};
  std::ostream error_stream_{&error_buffer_};
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<TerminalFrontEnd> front_end_;
};

TEST_F(TerminalFrontEndTest, LongWorkIsDrawnAboutEvery50MsWithoutWaiting) {
  constexpr int kSteps = 1000;  // one a millisecond
  for (int i = 1; i <= kSteps; ++i) {
    ++now_ms_;
    Step(i - 1);
  }
  EXPECT_GE(drawings_.size(), 19u);
  EXPECT_LE(drawings_.size(), 20u);
  // Each drawing brings what the program drew since the one before: as many '#' as steps passed.
  std::uint64_t previous_ms = kStartMs;
  for (const Drawing& drawing : drawings_) {
    EXPECT_GE(drawing.ms - previous_ms, RedrawPacer::kIntervalMs);
    EXPECT_LE(drawing.ms - previous_ms, RedrawPacer::kIntervalMs + RedrawPacer::kQuickLookMs);
    EXPECT_EQ(std::count(drawing.bytes.begin(), drawing.bytes.end(), '#'),
              static_cast<std::ptrdiff_t>(drawing.ms - previous_ms))
        << "drawing at " << drawing.ms;
    previous_ms = drawing.ms;
  }
  // The rest comes when the program next looks at the keyboard.
  const std::size_t during_work = drawings_.size();
  front_end_->Poll();
  ASSERT_EQ(drawings_.size(), during_work + 1);
  EXPECT_EQ(std::count(drawings_.back().bytes.begin(), drawings_.back().bytes.end(), '#'),
            static_cast<std::ptrdiff_t>(kStartMs + kSteps - previous_ms));
}

TEST_F(TerminalFrontEndTest, DrawingsAndClockReadsFollowThePaceOfTheChanges) {
  static const struct {
    const char* name;
    int changes;
    std::uint64_t ms_between;
    std::size_t drawings;
    int max_clock_reads;
  } kCases[] = {
      {"work shorter than the interval waits for the program's next look", 49, 1, 0, 49},
      {"changes far apart are each drawn", 10, 100, 10, 20},
      {"changes exactly an interval apart are each drawn", 5, 50, 5, 10},
      {"a flood of changes while no time passes", 100'000, 0, 0, 100'000 / 64 + 7},
  };
  std::uint8_t glyph = 'a';  // new for each row, so that its changes show
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    ++glyph;
    now_ms_ += 1000;
    front_end_->Poll();  // a fresh start: drawn just now
    drawings_.clear();
    clock_reads_ = 0;
    for (int i = 0; i < row.changes; ++i) {
      now_ms_ += row.ms_between;
      Step(i % 2000, glyph);
    }
    EXPECT_EQ(drawings_.size(), row.drawings);
    EXPECT_LE(clock_reads_, row.max_clock_reads);
  }
}

TEST_F(TerminalFrontEndTest, HostDiagnosticsWaitUntilTheTerminalIsPutBack) {
  machine_->WriteHostDiagnostic("not installed (damaged): C:\\APP\\A.TXT");
  machine_->WriteHostDiagnostic("not installed (unsafe name): ..\\B.TXT");
  front_end_->Poll();
  EXPECT_EQ(error_buffer_.text, "");
  for (const Drawing& drawing : drawings_)
    EXPECT_EQ(drawing.bytes.find("not installed"), std::string::npos) << "never on the screen";
  machine_->SetFrontEnd(nullptr);
  front_end_.reset();
  EXPECT_TRUE(terminal_closed_);
  EXPECT_FALSE(error_buffer_.written_over_the_screen);
  EXPECT_EQ(error_buffer_.text,
            "not installed (damaged): C:\\APP\\A.TXT\n"
            "not installed (unsafe name): ..\\B.TXT\n");
}

TEST_F(TerminalFrontEndTest, NothingIsDrawnWhenNothingChanged) {
  // The program writes the same cell over and over for a second, then idles for a second.
  for (int i = 0; i < 1000; ++i) {
    ++now_ms_;
    machine_->video().Put(0, 0, machine_->video().At(0, 0));
  }
  front_end_->Sleep(1000);
  front_end_->Poll();
  EXPECT_TRUE(drawings_.empty()) << drawings_.front().bytes;
}

TEST_F(TerminalFrontEndTest, KeysTypedDuringWorkKeepTheirTimingAndWaitForTheProgramsLook) {
  const std::string ctrl_f4 = "\x1b[1;5S";
  for (int i = 1; i <= 1000; ++i) {
    ++now_ms_;
    if (i == 100) typed_.push_back("\x1b");  // a lone Esc, then x much later: not Alt-X
    if (i == 500) typed_.push_back("x");
    if (i == 700) typed_.push_back(ctrl_f4);
    Step(i);
  }
  EXPECT_TRUE(typed_.empty()) << "read while the program worked";
  EXPECT_TRUE(machine_->keyboard().Empty());
  EXPECT_EQ(machine_->dos().CurrentDisk('A'), 0u) << "no disk change in the middle of the work";

  front_end_->Poll();
  EXPECT_EQ(machine_->dos().CurrentDisk('A'), 1u);
  ASSERT_FALSE(machine_->keyboard().Empty());
  EXPECT_EQ(machine_->keyboard().ReadKey(), kEscKey);
  ASSERT_FALSE(machine_->keyboard().Empty());
  EXPECT_EQ(machine_->keyboard().ReadKey().code(), 0x2D78);  // x
  EXPECT_TRUE(machine_->keyboard().Empty());
}

TEST_F(TerminalFrontEndTest, AGraphicsScreenShowsInHalfBlocksAndTheTextScreenComesBackWhole) {
  const auto wait_for_key = [this](const char* key) {
    typed_.push_back(key);
    drawings_.clear();
    front_end_->WaitForKey();
    machine_->keyboard().Clear();
    std::string drawn;
    for (const Drawing& drawing : drawings_) drawn += drawing.bytes;
    return drawn;
  };
  video::Video& screen = machine_->video();
  screen.Put(5, 3, {'T', 0x1E});
  wait_for_key("a");

  screen.SetMode(19);
  const std::vector<std::uint8_t> red(320 * 200, 4);  // colour 4 of the mode's DAC: dark red
  screen.WriteMemory(video::kEgaSegment, 0, red);
  const std::string picture = wait_for_key("b");
  EXPECT_NE(picture.find("\xE2\x96\x80"), std::string::npos);
  EXPECT_NE(picture.find("\x1b[38;2;170;0;0;48;2;170;0;0m"), std::string::npos) << picture.substr(0, 200);
  EXPECT_EQ(picture.find('T'), std::string::npos);
  EXPECT_EQ(wait_for_key("c"), "") << "an unchanged picture is not sent again";

  screen.SetMode(3);
  screen.Put(5, 3, {'T', 0x1E});
  const std::string text = wait_for_key("d");
  EXPECT_EQ(text.rfind("\x1b[0m\x1b[2J", 0), 0u) << "the whole text screen is drawn again";
  EXPECT_NE(text.find("\x1b[0;93;44mT"), std::string::npos);
  EXPECT_EQ(text.find("\xE2\x96\x80"), std::string::npos);
}

}  // namespace
}  // namespace platform::frontend
