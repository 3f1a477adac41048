/*
 * Checks the speaker tones that result from port writes, and the processor facts that Hardware
 * reports. The fixture installs a sink that appends each reported frequency to tones, so a test
 * sees both which tones were sounded and how often. A tone needs a complete timer divisor and both
 * low bits of port 61h, in whichever order they arrive.
 */
#include "platform/hardware/hardware.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::hardware {
namespace {

class SpeakerTest : public ::testing::Test {
 protected:
  SpeakerTest() {
    hardware.SetSpeakerSink([this](std::uint32_t hz) { tones.push_back(hz); });
  }
  void ProgramDivisor(std::uint16_t divisor) {
    // B6h sets timer channel 2 to take its divisor as two writes, low byte first. For 460, which
    // is 01CCh, CCh goes out before 01h.
    hardware.OutPort(0x43, 0xB6);
    hardware.OutPort(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
    hardware.OutPort(0x42, static_cast<std::uint8_t>(divisor >> 8));
  }
  void Speaker(std::uint8_t bits) {
    // Replaces only the gate and speaker bits and keeps the rest of the port as read.
    hardware.OutPort(0x61, static_cast<std::uint8_t>((hardware.InPort(0x61) & ~0x03) | bits));
  }

  Hardware hardware{Processor::k486, MemoryConfig{}, true};
  std::vector<std::uint32_t> tones;
};

TEST_F(SpeakerTest, SwitchingOnAProgrammedTimerSoundsItsFrequency) {
  ProgramDivisor(460);
  EXPECT_TRUE(tones.empty());
  Speaker(0x03);
  EXPECT_EQ(tones, (std::vector<std::uint32_t>{1193182 / 460}));
  EXPECT_EQ(hardware.InPort(0x61) & 0x03, 0x03);
  Speaker(0x03);
  EXPECT_EQ(tones.size(), 1u) << "already on";
  Speaker(0x00);
  ProgramDivisor(1193);
  Speaker(0x03);
  // Integer division drops the fraction: 1193182 / 460 is 2593 and 1193182 / 1193 is 1000.
  // Switching off added no entry.
  EXPECT_EQ(tones, (std::vector<std::uint32_t>{2593, 1000}));
}

TEST_F(SpeakerTest, NeedsBothGateAndSpeakerBitsAndADivisor) {
  Speaker(0x03);
  EXPECT_TRUE(tones.empty()) << "no divisor programmed yet";
  Speaker(0x00);
  ProgramDivisor(1193);
  Speaker(0x01);
  // Replaces the gate bit instead of joining it, so the two bits are never on together here.
  Speaker(0x02);
  EXPECT_TRUE(tones.empty());
  hardware.OutPort(0x42, 0x10);  // half a divisor while on: nothing yet
  EXPECT_TRUE(tones.empty());
}

TEST_F(SpeakerTest, ANewDivisorWhileSoundingChangesTheTone) {
  ProgramDivisor(1193);
  Speaker(0x03);
  // 1193182 / 65536 gives 18. The list has just two entries, so the half-written divisor between
  // the two bytes made no tone.
  ProgramDivisor(0);  // counts as 65536
  EXPECT_EQ(tones, (std::vector<std::uint32_t>{1000, 18}));
}

TEST(HardwareFacts, RealModeOnEveryProcessor) {
  struct Case {
    Processor processor;
    bool coprocessor;
    std::uint16_t msw;
  };
  // The 286 reads its upper twelve bits as ones. On the 386 and 486 bit 4 follows the coprocessor.
  static const Case kCases[] = {
      {Processor::k8086, false, 0x0000}, {Processor::k286, true, 0xFFF0}, {Processor::k386, false, 0x0000},
      {Processor::k386, true, 0x0010},   {Processor::k486, true, 0x0010},
  };
  for (const Case& c : kCases) {
    const Hardware hardware(c.processor, MemoryConfig{}, c.coprocessor);
    EXPECT_EQ(hardware.MachineStatusWord(), c.msw) << static_cast<int>(c.processor);
    EXPECT_EQ(hardware.MachineStatusWord() & 1, 0) << "protection enable is clear";
    EXPECT_EQ(hardware.coprocessor(), c.coprocessor);
    EXPECT_EQ(hardware.processor(), c.processor);
  }
  MemoryConfig memory;
  memory.extended_kb = 15360;
  EXPECT_EQ(Hardware(Processor::k386, memory, false).memory().extended_kb, 15360);
}

}  // namespace
}  // namespace platform::hardware
