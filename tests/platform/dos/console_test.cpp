/*
 * Follows console output from a handle or an interrupt 21h function to the screen and to the host.
 * The fixture's interrupt 10h handler gathers teletype characters in screen_, and the host echo is
 * split into stdout_ and stderr_, so a test can compare the routes. Writing through dos_ also
 * passes through interrupt 21h, which lets a hook there take the output before it reaches either.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// Records the characters the BIOS teletype receives and what DOS hands to the host.
class ConsoleTest : public DosTest {
 protected:
  ConsoleTest() {
    interrupts_.Set(0x10, [this](cpu::Registers& regs) {
      // Only the teletype function is recorded; other video calls are ignored and get their
      // registers back unchanged.
      if (regs.ah() == 0x0E) screen_ += static_cast<char>(regs.al());
    });
    dos_.SetHostEcho([this](Handle handle, std::span<const std::uint8_t> bytes) {
      (handle == kStdErr ? stderr_ : stdout_).append(bytes.begin(), bytes.end());
    });
  }

  Result<std::uint32_t> Write(Handle handle, std::string_view text) {
    return dos_.Write(handle, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  std::string screen_, stdout_, stderr_;
};

TEST_F(ConsoleTest, StandardOutputAndErrorReachScreenAndHost) {
  // The result counts bytes, with the carriage return and line feed included: 5 + 2 = 7.
  EXPECT_EQ(Write(kStdOut, "Hello\r\n").value, 7u);
  EXPECT_EQ(Write(kStdErr, "Oops").value, 4u);
  EXPECT_EQ(screen_, "Hello\r\nOops");
  EXPECT_EQ(stdout_, "Hello\r\n");
  EXPECT_EQ(stderr_, "Oops");
}

TEST_F(ConsoleTest, TabsExpandToTheNextStop) {
  // DOS counts the characters it prints: a carriage return starts the count again, a line feed
  // does not.
  Write(kStdOut, "ab\tc\r\t|\n\tx\r\n\ty");
  // "ab" and six spaces reach 8. After the carriage return the count is 0, so the tab prints eight
  // spaces and '|' makes it 9. The line feed is not counted, so the next tab prints seven spaces
  // to reach 16.
  EXPECT_EQ(screen_, "ab      c\r        |\n       x\r\n        y");
}

TEST_F(ConsoleTest, AHookOnInterrupt21SeesTheOutput) {
  // Kept so that the hook can pass on the calls it does not take, such as standard error (BX=2).
  const cpu::InterruptHandler previous = interrupts_.Get(0x21);
  std::string seen;
  interrupts_.Set(0x21, [&](cpu::Registers& regs) {
    if (regs.ah() == 0x40 && regs.bx == 1) {
      seen.append(regs.buffer.begin(), regs.buffer.end());
      // Reports every byte as written, which is where the result of 8 below comes from although
      // nothing is printed.
      regs.ax = regs.cx;  // swallowed, as a capturing hook does
      regs.carry = false;
      return;
    }
    previous(regs);
  });
  EXPECT_EQ(Write(kStdOut, "captured").value, 8u);
  EXPECT_EQ(Write(kStdErr, "shown").value, 5u);
  EXPECT_EQ(seen, "captured");
  EXPECT_EQ(screen_, "shown");
}

TEST_F(ConsoleTest, FunctionsTwoSixAndNine) {
  cpu::Registers regs;
  regs.set_ah(0x02);
  regs.dx = 'A';
  interrupts_.Call(0x21, regs);
  regs = {};
  regs.set_ah(0x06);
  regs.dx = 'B';
  interrupts_.Call(0x21, regs);
  // The '$' ends the text and is not printed; the 'x' behind it would show if output ran on.
  static const std::uint8_t kText[] = {'h', 'i', '$', 'x'};
  regs = {};
  regs.set_ah(0x09);
  regs.buffer = kText;
  interrupts_.Call(0x21, regs);
  EXPECT_EQ(screen_, "ABhi");
  EXPECT_EQ(stdout_, "ABhi");
}

TEST_F(ConsoleTest, Function40OnAFileHandleWritesTheFile) {
  const Result<Handle> handle = dos_.Create("OUT.TXT");
  ASSERT_TRUE(handle);
  static const std::uint8_t kText[] = {'d', 'a', 't', 'a'};
  cpu::Registers regs;
  regs.set_ah(0x40);
  regs.bx = static_cast<std::uint16_t>(handle.value);
  regs.cx = 4;
  regs.buffer = kText;
  interrupts_.Call(0x21, regs);
  EXPECT_FALSE(regs.carry);
  EXPECT_EQ(regs.ax, 4);
  // Closed before the host file is read, so that the check sees the finished file.
  dos_.Close(handle.value);
  EXPECT_EQ(c_.ReadFile("OUT.TXT"), "data");
  EXPECT_TRUE(screen_.empty());

  regs = {};
  regs.set_ah(0x40);
  regs.bx = 19;  // not open
  interrupts_.Call(0x21, regs);
  EXPECT_TRUE(regs.carry);
  // On failure the carry flag is set and AX holds the error code instead of a byte count.
  EXPECT_EQ(regs.ax, static_cast<std::uint16_t>(Error::kInvalidHandle));
}

TEST_F(ConsoleTest, ClosedStandardHandleIsReusedAndStdinReadsEmpty) {
  std::uint8_t buffer[4];
  EXPECT_EQ(dos_.Read(kStdIn, buffer).value, 0u);
  EXPECT_EQ(dos_.Close(kStdOut), Error::kNone);
  EXPECT_EQ(Write(kStdOut, "x").error, Error::kInvalidHandle);
  c_.WriteFile("F.TXT", "");
  // Handle 0 is still open and 1 was just closed, so the file gets 1.
  EXPECT_EQ(dos_.Open("F.TXT", OpenMode::kRead).value, kStdOut);  // the lowest free handle
}

}  // namespace
}  // namespace platform::dos
