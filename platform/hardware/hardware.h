#pragma once

// Facts of the machine that programs query through the processor and the BIOS: processor class,
// machine status word, coprocessor, memory sizes (interrupt 12h, 15h/88h, CMOS 17h/18h, the XMS
// driver, the expanded memory manager) and the PC speaker ports (42h, 43h, 61h).

#include <cstdint>
#include <functional>

namespace platform::hardware {

enum class Processor : std::uint8_t { k8086, k286, k386, k486 };

struct MemoryConfig {
  std::uint16_t conventional_kb = 640;  // interrupt 12h
  std::uint16_t extended_kb = 3072;     // interrupt 15h function 88h, CMOS 17h/18h
  std::uint16_t xms_free_kb = 3072;     // XMS function 08h; 0 = no XMS driver
  std::uint16_t ems_free_pages = 0;     // EMM function 42h (16 KB pages); 0 = no EMM
  bool xms_present = true;
  bool ems_present = false;
};

class Hardware {
 public:
  Hardware(Processor processor, MemoryConfig memory, bool coprocessor);

  Processor processor() const;
  // The real-mode value: bit 0 (protected mode) clear; FFF0h on a 286, 0010h on a 486 or a 386
  // with a coprocessor, 0 otherwise (an 8086 has none).
  std::uint16_t MachineStatusWord() const;
  bool coprocessor() const;
  const MemoryConfig& memory() const;

  // Port I/O as far as the speaker: timer channel 2 (42h, 43h; the divisor loaded low byte then
  // high byte after a control byte selecting channel 2 with that access, such as B6h) and port 61h
  // bits 0-1. Other ports read FFh.
  void OutPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t InPort(std::uint16_t port) const;
  // Called with 1193182 / divisor Hz when the speaker is switched on (both bits of port 61h set)
  // with a divisor programmed, and when a new divisor is loaded while it sounds; the terminal rings
  // its bell.
  void SetSpeakerSink(std::function<void(std::uint32_t frequency_hz)> sink);

 private:
  void Sound();

  Processor processor_;
  MemoryConfig memory_;
  bool coprocessor_;
  std::uint8_t port61_ = 0;
  std::uint16_t divisor_ = 0;
  bool divisor_high_next_ = false;
  bool divisor_programmed_ = false;
  std::function<void(std::uint32_t)> speaker_;
};

}  // namespace platform::hardware
