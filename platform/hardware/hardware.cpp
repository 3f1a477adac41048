/*
 * Answers a program's questions about processor, coprocessor and memory from values given at
 * construction, and models just enough of the timer and port 61h to turn speaker programming into
 * calls of a sink. Port writes go to a connected CMOS first and otherwise through a small state
 * machine: a control byte on 43h resets the byte order, two writes to 42h build the divisor, and
 * 61h switches the output. Either of the last two steps can complete the conditions for a tone, so
 * both end in Sound.
 */
#include "platform/hardware/hardware.h"

namespace platform::hardware {

namespace {

constexpr std::uint16_t kTimerChannel2Port = 0x42;
constexpr std::uint16_t kTimerControlPort = 0x43;
constexpr std::uint16_t kSystemControlPort = 0x61;

constexpr std::uint8_t kSelectChannelMask = 0xC0;
constexpr std::uint8_t kSelectChannel2 = 0x80;
constexpr std::uint8_t kAccessMask = 0x30;
constexpr std::uint8_t kAccessLowThenHigh = 0x30;
// Bit 0 gates timer channel 2, bit 1 connects its output to the speaker.
constexpr std::uint8_t kSpeakerBits = 0x03;

constexpr std::uint32_t kTimerInputHz = 1'193'182;

}  // namespace

Hardware::Hardware(Processor processor, MemoryConfig memory, bool coprocessor)
    : processor_(processor), memory_(memory), coprocessor_(coprocessor) {}

Processor Hardware::processor() const {
  return processor_;
}

std::uint16_t Hardware::MachineStatusWord() const {
  constexpr std::uint16_t kProtectionEnable = 0x0001;
  // An 8086 ignores the mode set by SetMode. A 386 with a coprocessor in protected mode gives
  // 0010h | 0001h = 0011h.
  const std::uint16_t protection =
      processor_ != Processor::k8086 && mode_ != CpuMode::kReal ? kProtectionEnable : 0;
  return RealModeStatusWord() | protection;
}

void Hardware::SetMode(CpuMode mode) {
  mode_ = mode;
}

std::optional<std::uint16_t> Hardware::ControlWordAfterInit() const {
  constexpr std::uint16_t kInitialControlWord = 0x037F;
  if (!coprocessor_) return std::nullopt;
  return kInitialControlWord;
}

void Hardware::ConnectCmos(cmos::Cmos* cmos) {
  cmos_ = cmos;
}

std::uint16_t Hardware::RealModeStatusWord() const {
  switch (processor_) {
    case Processor::k8086:
      return 0x0000;
    case Processor::k286:
      return 0xFFF0;  // its reserved bits read as ones
    case Processor::k386:
      return coprocessor_ ? 0x0010 : 0x0000;  // extension type: a 387 is fitted
    case Processor::k486:
      return 0x0010;  // extension type is fixed on a 486
  }
  return 0x0000;
}

bool Hardware::coprocessor() const {
  return coprocessor_;
}
const MemoryConfig& Hardware::memory() const {
  return memory_;
}

void Hardware::OutPort(std::uint16_t port, std::uint8_t value) {
  if (cmos_ != nullptr && (port == cmos::kIndexPort || port == cmos::kDataPort)) {
    cmos_->OutPort(port, value);
    return;
  }
  switch (port) {
    case kTimerControlPort:
      // B6h passes both tests: B6h & C0h = 80h and B6h & 30h = 30h. Other control bytes leave the
      // byte order as it was.
      if ((value & kSelectChannelMask) == kSelectChannel2 && (value & kAccessMask) == kAccessLowThenHigh) {
        divisor_high_next_ = false;
      }
      break;
    case kTimerChannel2Port:
      if (!divisor_high_next_) {
        // Only the low half changes and no tone starts yet, as the divisor still holds its old
        // high byte.
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
        divisor_high_next_ = true;
      } else {
        // Writing A9h and then 04h gives 04A9h = 1193, which sounds at 1000 Hz.
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | value << 8);
        divisor_high_next_ = false;
        divisor_programmed_ = true;
        if ((port61_ & kSpeakerBits) == kSpeakerBits) Sound();
      }
      break;
    case kSystemControlPort: {
      const bool was_on = (port61_ & kSpeakerBits) == kSpeakerBits;
      port61_ = value;
      // Only the change from off to on sounds, so writing the same bits again does not repeat the
      // tone. Switching off makes no call to the sink.
      if (!was_on && (port61_ & kSpeakerBits) == kSpeakerBits && divisor_programmed_) Sound();
      break;
    }
    default:
      break;
  }
}

std::uint8_t Hardware::InPort(std::uint16_t port) const {
  // Reads back the whole byte last written, not just the speaker bits.
  if (port == kSystemControlPort) return port61_;
  if (cmos_ != nullptr && (port == cmos::kIndexPort || port == cmos::kDataPort)) return cmos_->InPort(port);
  return 0xFF;  // nothing answers: the bus floats high
}

void Hardware::SetSpeakerSink(std::function<void(std::uint32_t frequency_hz)> sink) {
  speaker_ = std::move(sink);
}

void Hardware::Sound() {
  if (!speaker_) return;
  // The timer counts a divisor of 0 as 65536.
  const std::uint32_t divisor = divisor_ == 0 ? 0x10000 : divisor_;
  // The division drops the fraction: a divisor of 65536 gives 18 Hz.
  speaker_(kTimerInputHz / divisor);
}

}  // namespace platform::hardware
