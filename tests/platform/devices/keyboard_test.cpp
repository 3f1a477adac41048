/*
 * Tests the key buffer from both sides: the BIOS-style calls that take whole keys and the
 * DOS-style reads that deliver one byte at a time. Keys enter through Push, either directly or
 * from the ScriptedFrontEnd, which the keyboard calls when it has to wait or is polled. Both
 * styles of read draw on the same buffer, and a DOS read of an extended key leaves its scan code
 * pending for the next read.
 */
#include "platform/keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/exit.h"
#include "platform/frontend/front_end.h"

namespace platform::keyboard {
namespace {

// Types its keys one at a time when the program waits; counts the polls.
class ScriptedFrontEnd : public FrontEnd {
 public:
  ScriptedFrontEnd(Keyboard& keyboard, std::vector<Key> keys) : keyboard_(keyboard), keys_(std::move(keys)) {}
  void WaitForKey() override {
    ++waits;
    // Throwing at the end of the script keeps a read that waits for input from looping forever.
    if (next_ == keys_.size()) throw ProgramExit{kKeyScriptExhausted};
    keyboard_.Push(keys_[next_++]);
  }
  void Poll() override {
    ++polls;
    // Shares next_ with WaitForKey, so a key is delivered once, whichever of the two calls comes
    // first.
    if (type_on_poll && next_ < keys_.size()) keyboard_.Push(keys_[next_++]);
  }
  void Sleep(std::uint32_t) override {}
  void ProgramEnded(int) override {}
  void HostDiagnostic(std::string_view) override {}

  int waits = 0;
  int polls = 0;
  bool type_on_poll = false;

 private:
  Keyboard& keyboard_;
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

TEST(KeyboardDosRead, ExtendedKeysReadAsZeroThenTheirScanCode) {
  struct Case {
    Key key;
    std::vector<std::uint8_t> bytes;
  };
  // A character of 00h or E0h marks an extended key when the scan code is nonzero, and both read
  // as 0 first. With scan code 0, E0h is an ordinary character and takes a single read.
  static const Case kCases[] = {
      {{'a', 0x1E}, {'a'}},         {{0x0D, 0x1C}, {0x0D}}, {{0x00, 0x48}, {0x00, 0x48}},  // Up
      {{0x00, 0x3B}, {0x00, 0x3B}},                                                        // F1
      {{0xE0, 0x50}, {0x00, 0x50}},  // Down of the extra cursor block
      {{0xE0, 0x00}, {0xE0}},        // alpha typed as a character
  };
  for (const Case& c : kCases) {
    Keyboard keyboard;
    keyboard.Push(c.key);
    // A marker key behind the tested one: reading 'z' next proves that no byte was left over.
    keyboard.Push({'z', 0x2C});
    for (const std::uint8_t expected : c.bytes) {
      EXPECT_TRUE(keyboard.CharAvailable()) << "key " << std::hex << c.key.code();
      EXPECT_EQ(keyboard.ReadChar(), expected) << "key " << std::hex << c.key.code();
    }
    EXPECT_EQ(keyboard.ReadChar(), 'z') << "key " << std::hex << c.key.code();
    EXPECT_FALSE(keyboard.CharAvailable());
  }
}

TEST(KeyboardBios, ReadTakesKeysInOrderAndPeekLeavesThem) {
  Keyboard keyboard;
  keyboard.Push({0x00, 0x48});
  keyboard.Push({'b', 0x30});
  ASSERT_TRUE(keyboard.PeekKey().has_value());
  // The scan code is the high byte and the character the low byte, so 48h and 00h make 4800h.
  EXPECT_EQ(keyboard.PeekKey()->code(), 0x4800);
  EXPECT_EQ(keyboard.ReadKey().code(), 0x4800);
  EXPECT_EQ(keyboard.ReadKey(), (Key{'b', 0x30}));
  EXPECT_FALSE(keyboard.PeekKey().has_value());
}

TEST(KeyboardBios, ClearDropsKeysAndAPendingScanCode) {
  Keyboard keyboard;
  keyboard.Push({0x00, 0x48});
  keyboard.Push({'b', 0x30});
  // Takes only the first half of the key, so 48h is pending when Clear runs and has to go along
  // with the 'b'.
  EXPECT_EQ(keyboard.ReadChar(), 0x00);
  keyboard.Clear();
  EXPECT_TRUE(keyboard.Empty());
  EXPECT_FALSE(keyboard.CharAvailable());
}

TEST(KeyboardBios, WaitingWithoutAFrontEndEndsTheRunAsAnExhaustedScript) {
  Keyboard keyboard;
  try {
    keyboard.ReadKey();
    FAIL() << "ReadKey returned on an empty buffer";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, kKeyScriptExhausted);
  }
}

TEST(KeyboardBios, WaitingAsksTheFrontEndAndPeekingPollsIt) {
  Keyboard keyboard;
  ScriptedFrontEnd front_end(keyboard, {{'x', 0x2D}, {0x00, 0x4B}});
  keyboard.SetFrontEnd(&front_end);

  EXPECT_FALSE(keyboard.PeekKey().has_value());
  EXPECT_EQ(front_end.polls, 1);
  EXPECT_EQ(front_end.waits, 0);

  EXPECT_EQ(keyboard.ReadKey(), (Key{'x', 0x2D}));
  EXPECT_EQ(front_end.waits, 1);

  front_end.type_on_poll = true;
  // The poll made by this test pushes the second scripted key, which makes a character available
  // at once.
  EXPECT_TRUE(keyboard.CharAvailable()) << "a key typed meanwhile is seen by the test";
  EXPECT_EQ(keyboard.ReadChar(), 0x00);
  EXPECT_EQ(keyboard.ReadChar(), 0x4B);
  // Both bytes of that key are consumed and the script is at its end, so this read waits and
  // WaitForKey throws.
  EXPECT_THROW(keyboard.ReadChar(), ProgramExit);
}

}  // namespace
}  // namespace platform::keyboard
