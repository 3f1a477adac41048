#include "install/ui/timing.h"

#include "install/ui/screen.h"
#include "platform/hardware/hardware.h"
#include "platform/time/clock.h"

namespace install {
namespace {

constexpr std::uint16_t kTimerControlPort = 0x43;
constexpr std::uint16_t kTimerChannel2Port = 0x42;
constexpr std::uint16_t kSpeakerPort = 0x61;
constexpr std::uint8_t kChannel2SquareWave = 0xB6;
constexpr std::uint16_t kToneDivisor = 460;  // 1193182 Hz / 460: about 2.6 kHz
constexpr std::uint8_t kSpeakerOnBits = 0x03;

// The original tone and pause were empty counting loops whose length depended on the processor;
// these are their lengths on the machines the installer was written for.
constexpr std::uint32_t kBeepMs = 110;
constexpr std::uint32_t kPauseMs = 250;

}  // namespace

void Beep(Screen& screen) {
  platform::hardware::Hardware& hardware = screen.speaker();
  hardware.OutPort(kTimerControlPort, kChannel2SquareWave);
  hardware.OutPort(kTimerChannel2Port, static_cast<std::uint8_t>(kToneDivisor & 0xFF));
  hardware.OutPort(kTimerChannel2Port, static_cast<std::uint8_t>(kToneDivisor >> 8));
  hardware.OutPort(kSpeakerPort, static_cast<std::uint8_t>(hardware.InPort(kSpeakerPort) | kSpeakerOnBits));
  WaitMilliseconds(screen, kBeepMs);
  hardware.OutPort(kSpeakerPort, static_cast<std::uint8_t>(hardware.InPort(kSpeakerPort) & ~kSpeakerOnBits));
}

void Pause(Screen& screen) {
  WaitMilliseconds(screen, kPauseMs);
}

void WaitMilliseconds(Screen& screen, std::uint32_t milliseconds) {
  const std::uint64_t ticks_to_wait = static_cast<std::uint64_t>(milliseconds) * 182 / 10000;
  platform::time::Clock& clock = screen.clock();
  std::uint32_t last = clock.Ticks();
  std::uint64_t elapsed = 0;
  while (elapsed < ticks_to_wait) {
    screen.Idle();
    const std::uint32_t now = clock.Ticks();
    // The count restarts from 0 at midnight, so each step is taken modulo one day.
    elapsed += (now + platform::time::kTicksPerDay - last) % platform::time::kTicksPerDay;
    last = now;
  }
}

}  // namespace install
