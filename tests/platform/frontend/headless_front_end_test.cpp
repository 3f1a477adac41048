/*
 * Runs a machine without a display, with a key script in place of a person. When the program waits
 * for a key, the front end first writes a frame and then types the next scripted key, after
 * carrying out waits and disk changes that stand before it. Time is virtual, so elapsed
 * milliseconds are compared exactly. Once the script is used up, a further wait or enough idling
 * ends the run with ProgramExit.
 */
#include "platform/frontend/headless_front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "tests/support/headless_frames.h"
#include "tests/support/temp_dir.h"

namespace platform::frontend {
namespace {

class HeadlessFrontEndTest : public ::testing::Test {
 protected:
  HeadlessFrontEndTest() {
    // Drive A holds two disks so that the swap and disk commands have something to change, and C
    // holds one.
    config_.drives = {
        {'A', {{temp_.MakeDir("disk1"), "DISK1"}, {temp_.MakeDir("disk2"), "DISK2"}}, false},
        {'C', {{temp_.MakeDir("c"), ""}}, false},
    };
  }

  // A machine whose front end types script.
  // pictures_path: where pictures of graphics screens go (none: not written).
  void Start(std::string_view script_text, FrameAttributes attributes = FrameAttributes::kWithout,
             const std::string& pictures_path = {}) {
    const KeyScript script = ParseKeyScript(script_text);
    ASSERT_EQ(script.error, "");
    // The machine comes first because the front end is built on it, and is then handed back to it.
    // A second Start in the same test makes both anew but keeps writing to the same frames_ and
    // warnings_ streams.
    machine_ = std::make_unique<Machine>(config_, time::TimeMode::kVirtual);
    front_end_ = std::make_unique<HeadlessFrontEnd>(*machine_, script.items, &frames_, attributes, warnings_,
                                                    pictures_path);
    machine_->SetFrontEnd(front_end_.get());
  }

  keyboard::Keyboard& keyboard() { return machine_->keyboard(); }
  std::uint64_t elapsed_ms() { return machine_->clock().ElapsedMs(); }
  // Parses the whole stream again on each call and returns by value, so tests copy a frame out and
  // do not keep a reference into the temporary vector.
  std::vector<test_support::HeadlessFrame> Frames() const { return test_support::ParseFrames(frames_.str()); }
  int FrameCount() const { return static_cast<int>(Frames().size()); }

  test_support::TempDir temp_;
  MachineConfig config_;
  std::ostringstream frames_;
  std::ostringstream warnings_;
  std::unique_ptr<Machine> machine_;
  // Declared last so that it is destroyed first, before the machine and the streams it was given.
  std::unique_ptr<HeadlessFrontEnd> front_end_;
};

TEST_F(HeadlessFrontEndTest, EachKeyWaitGetsOneKeyAfterAFrame) {
  Start("ab");
  machine_->text().Write("Hello");
  EXPECT_EQ(keyboard().ReadKey().ascii, 'a');
  EXPECT_EQ(FrameCount(), 1);
  const test_support::HeadlessFrame first = Frames().at(0);
  EXPECT_TRUE(first.number == 1 && !first.is_exit && first.Text(1, 1, 5) == "Hello") << first.Describe();
  EXPECT_EQ(keyboard().ReadKey().ascii, 'b');
  EXPECT_EQ(FrameCount(), 2);
  EXPECT_TRUE(keyboard().Empty());
}

TEST_F(HeadlessFrontEndTest, ExhaustedScriptEndsTheRunAfterAFrame) {
  Start("a");
  keyboard().ReadKey();
  try {
    keyboard().ReadKey();
    FAIL() << "the run should have ended";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, kKeyScriptExhausted);
  }
  EXPECT_TRUE(front_end_->script_exhausted());
  front_end_->ProgramEnded(kKeyScriptExhausted);
  // Frame 1 came with the 'a', frame 2 with the wait that found no key, and frame 3 is the exit
  // frame that ProgramEnded writes.
  EXPECT_EQ(FrameCount(), 3);
  const std::vector<test_support::HeadlessFrame> frames = Frames();
  EXPECT_TRUE(frames.at(1).number == 2 && !frames.at(1).is_exit);
  EXPECT_TRUE(frames.at(2).number == 3 && frames.at(2).is_exit && frames.at(2).exit_status == 125);
}

TEST_F(HeadlessFrontEndTest, HostDiagnosticsGoToStandardErrorAtOnceAndMakeNoFrame) {
  Start("a");
  machine_->WriteHostDiagnostic("not installed (damaged): C:\\APP\\\x1B[2J.TXT");
  // The Esc byte arrives as the four characters \x1B, and a newline is added to the message.
  EXPECT_EQ(warnings_.str(), "not installed (damaged): C:\\APP\\\\x1B[2J.TXT\n");
  EXPECT_EQ(FrameCount(), 0);
  EXPECT_EQ(keyboard().ReadKey().ascii, 'a');
  EXPECT_EQ(Frames().at(0).Screen().find("not installed"), std::string::npos) << "never on the screen";
}

TEST_F(HeadlessFrontEndTest, WaitsLetVirtualTimePassAndTicksCome) {
  Start("<wait 1100>x<wait 5000>");
  int ticks = 0;
  machine_->interrupts().Set(0x1C, [&ticks](cpu::Registers&) { ++ticks; });
  EXPECT_EQ(elapsed_ms(), 0u);
  EXPECT_EQ(keyboard().ReadKey().ascii, 'x');
  EXPECT_EQ(elapsed_ms(), 1100u);
  // The timer ticks about 18.2 times a second, so 1100 ms give about 20 ticks. The tolerance of
  // one allows for where the first tick falls.
  EXPECT_NEAR(ticks, 20, 1);
  EXPECT_THROW(keyboard().ReadKey(), ProgramExit);
  // The wait at the end of the script still passes before the run ends: 1100 + 5000.
  EXPECT_EQ(elapsed_ms(), 6100u);
}

TEST_F(HeadlessFrontEndTest, PollTypesOnlyAKeyThatIsNextAndLetsAMillisecondPass) {
  Start("<wait 10>kz");
  // A poll that finds no key takes 1 ms off the wait, so ten polls use up <wait 10>. None of them
  // writes a frame.
  for (int poll = 0; poll < 10; ++poll) {
    EXPECT_FALSE(keyboard().PeekKey()) << "poll " << poll;
  }
  EXPECT_EQ(elapsed_ms(), 10u);
  EXPECT_EQ(FrameCount(), 0);
  // The wait is over, so this poll writes the frame and types the key. That costs no time, as the
  // last check of the test shows.
  const auto key = keyboard().PeekKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ascii, 'k');
  EXPECT_EQ(FrameCount(), 1);
  // The key is still in the buffer: polling again types nothing more.
  EXPECT_EQ(keyboard().PeekKey()->ascii, 'k');
  EXPECT_EQ(keyboard().ReadKey().ascii, 'k');
  EXPECT_EQ(keyboard().ReadKey().ascii, 'z');
  EXPECT_EQ(elapsed_ms(), 10u);
}

TEST_F(HeadlessFrontEndTest, SleepUsesUpWaits) {
  Start("<wait 100>k");
  machine_->front_end().Sleep(60);
  EXPECT_FALSE(keyboard().PeekKey());  // 40 ms of the wait are left, and the poll took 1
  // 60 ms slept, 1 polled and 38 slept make 99, so the next poll uses the last millisecond and
  // still finds nothing. The one after it gets the key at 100 ms.
  machine_->front_end().Sleep(38);
  EXPECT_FALSE(keyboard().PeekKey());
  EXPECT_EQ(keyboard().PeekKey()->ascii, 'k');
  EXPECT_EQ(elapsed_ms(), 100u);
  // An idle call lets 55 ms pass, about one timer tick.
  machine_->Idle();
  EXPECT_EQ(elapsed_ms(), 155u);
}

TEST_F(HeadlessFrontEndTest, DiskChangesHappenWhereTheScriptHasThem) {
  // The script counts disks from 1 and CurrentDisk from 0, so <disk A 2> gives index 1. Drive
  // letters may be in either case.
  Start("<swap A>x<swap a>y<disk A 2>z<disk A 3><swap Q>w");
  dos::Dos& dos = machine_->dos();
  EXPECT_EQ(dos.CurrentDisk('A'), 0u);
  // The swap stands before 'x', so it happens during this key wait and not when the script is
  // loaded.
  keyboard().ReadKey();
  EXPECT_EQ(dos.CurrentDisk('A'), 1u);
  EXPECT_EQ(dos.DiskLabel('A'), "DISK2");
  keyboard().ReadKey();
  EXPECT_EQ(dos.CurrentDisk('A'), 0u);  // wrapped round
  keyboard().ReadKey();
  EXPECT_EQ(dos.CurrentDisk('A'), 1u);
  EXPECT_EQ(warnings_.str(), "");
  // A command that names no disk or drive only adds a warning: the disk stays as it was and the
  // next key is still typed.
  EXPECT_EQ(keyboard().ReadKey().ascii, 'w');
  EXPECT_EQ(dos.CurrentDisk('A'), 1u);
  EXPECT_EQ(warnings_.str(),
            "key script: <disk A 3> names no disk of the machine\n"
            "key script: <swap Q> names no drive of the machine\n");
}

TEST_F(HeadlessFrontEndTest, AProgramThatOnlyPollsEndsOnceTheScriptIsOut) {
  Start("a");
  keyboard().ReadKey();
  int polls = 0;
  try {
    while (!keyboard().PeekKey()) ++polls;
    FAIL() << "no key can come";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, kKeyScriptExhausted);
  }
  // The poll that reaches the idle limit throws instead of returning, so it is not counted, hence
  // the minus one.
  EXPECT_EQ(polls, static_cast<int>(HeadlessFrontEnd::kIdleLimitMs / HeadlessFrontEnd::kPollMs) - 1);
  EXPECT_TRUE(front_end_->script_exhausted());
}

TEST_F(HeadlessFrontEndTest, AProgramThatOnlyIdlesEndsToo) {
  Start("");
  EXPECT_THROW(for (;;) machine_->Idle(), ProgramExit);
  EXPECT_GE(elapsed_ms(), HeadlessFrontEnd::kIdleLimitMs);
  // Time moves in steps of 55 ms here, so the run can pass the limit by less than one step.
  EXPECT_LT(elapsed_ms(), HeadlessFrontEnd::kIdleLimitMs + 55);
}

TEST_F(HeadlessFrontEndTest, FramesCarryAttributesAndTheCursorWhenAsked) {
  Start("q", FrameAttributes::kWith);
  // Set from 0 but read back from the frame from 1, so (4, 2) appears as column 5, row 3.
  // Attribute() counts from 1 as well.
  machine_->video().SetCursorPosition(4, 2);
  machine_->video().Put(0, 0, {'Z', 0x4E});
  keyboard().ReadKey();
  const std::vector<test_support::HeadlessFrame> frames = Frames();
  ASSERT_EQ(frames.size(), 1u) << frames_.str();
  const test_support::HeadlessFrame& frame = frames[0];
  ASSERT_EQ(frame.attributes.size(), 25u) << frames_.str();
  EXPECT_TRUE(frame.Attribute(1, 1) == 0x4E && frame.Attribute(2, 1) == 0x07 && frame.Attribute(3, 1) == 0x07)
      << frames_.str();
  EXPECT_TRUE(frame.cursor_column == 5 && frame.cursor_row == 3 && frame.cursor_shape == 0x0607)
      << frames_.str();
}

TEST_F(HeadlessFrontEndTest, AGraphicsScreenGivesBlankRowsAndAPictureBesideTheFrames) {
  Start("abc", FrameAttributes::kWith, temp_.Join("frames.txt"));
  machine_->text().Write("Text");
  keyboard().ReadKey();  // frame 1: text, no picture
  // Mode 18 is a graphics mode, so the frame has blank rows with attribute 07h and a hidden
  // cursor, and the image goes to a file named after the frames file, the frame number and .png.
  machine_->video().SetMode(18);
  keyboard().ReadKey();  // frame 2: the picture
  const test_support::HeadlessFrame frame = Frames().at(1);
  EXPECT_EQ(frame.Text(1, 1, 80), std::string(80, ' ')) << frame.Describe();
  EXPECT_EQ(frame.Text(1, 25, 80), std::string(80, ' ')) << frame.Describe();
  EXPECT_EQ(frame.attributes.at(0).at(0), 0x07);
  EXPECT_EQ(frame.cursor_shape, 0x2000);
  EXPECT_FALSE(std::filesystem::exists(temp_.Join("frames.txt.1.png")));
  EXPECT_TRUE(std::filesystem::file_size(temp_.Join("frames.txt.2.png")) > 0);
  EXPECT_EQ(warnings_.str(), "");

  const std::string unwritable = temp_.Join("no-such-folder/frames.txt");
  Start("a", FrameAttributes::kWithout, unwritable);
  machine_->video().SetMode(19);
  keyboard().ReadKey();
  // The new front end numbers its frames from 1 again, hence .1.png, while the shared stream
  // already holds two frames and now has three.
  EXPECT_EQ(warnings_.str(), "cannot write the picture " + unwritable + ".1.png\n");
  EXPECT_EQ(FrameCount(), 3) << "the frame itself is written";
}

}  // namespace
}  // namespace platform::frontend
