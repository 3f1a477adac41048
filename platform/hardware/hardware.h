#pragma once

// Facts of the machine that programs query through the processor and the BIOS: processor class,
// machine status word, coprocessor, memory sizes (interrupt 12h, 15h/88h, the XMS
// driver, the expanded memory manager) and the PC speaker ports (42h, 43h, 61h).

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/cmos/cmos.h"

namespace platform::hardware {

enum class Processor : std::uint8_t { k8086, k286, k386, k486 };
// The mode a memory manager or DOS extender may have left the processor in.
enum class CpuMode : std::uint8_t { kReal, kProtected, kVirtual8086 };

struct MemoryConfig {
  std::uint16_t conventional_kb = 640;  // interrupt 12h
  std::uint16_t extended_kb = 3072;     // interrupt 15h function 88h (the CMOS image keeps its own)
  std::uint16_t xms_free_kb = 3072;     // XMS function 08h; 0 = no XMS driver
  std::uint16_t ems_free_pages = 0;     // EMM function 42h (16 KB pages); 0 = no EMM
  bool xms_present = true;
  bool ems_present = false;
};

class Hardware {
 public:
  Hardware(Processor processor, MemoryConfig memory, bool coprocessor);

  Processor processor() const;
  // In real mode bit 0 (protection enable) is clear; FFF0h on a 286, 0010h on a 486 or a 386 with
  // a coprocessor, 0 otherwise (an 8086 has none). Protected and virtual-8086 mode set bit 0
  // (an 8086 has no such modes and stays in real mode).
  std::uint16_t MachineStatusWord() const;
  void SetMode(CpuMode mode);
  bool coprocessor() const;
  // The control word FNSTCW stores after FNINIT: 037Fh with a coprocessor; without one nothing is
  // stored and the memory word keeps what it held.
  std::optional<std::uint16_t> ControlWordAfterInit() const;
  const MemoryConfig& memory() const;

  // Port I/O as far as the speaker: timer channel 2 (42h, 43h; the divisor loaded low byte then
  // high byte after a control byte selecting channel 2 with that access, such as B6h) and port 61h
  // bits 0-1; the CMOS ports 70h and 71h once a CMOS is connected. Other ports read FFh.
  void OutPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t InPort(std::uint16_t port) const;
  void ConnectCmos(cmos::Cmos* cmos);  // not owned
  // Called with 1193182 / divisor Hz when the speaker is switched on (both bits of port 61h set)
  // with a divisor programmed, and when a new divisor is loaded while it sounds; the terminal rings
  // its bell.
  void SetSpeakerSink(std::function<void(std::uint32_t frequency_hz)> sink);

 private:
  void Sound();
  std::uint16_t RealModeStatusWord() const;

  Processor processor_;
  MemoryConfig memory_;
  bool coprocessor_;
  CpuMode mode_ = CpuMode::kReal;
  cmos::Cmos* cmos_ = nullptr;
  std::uint8_t port61_ = 0;
  std::uint16_t divisor_ = 0;
  bool divisor_high_next_ = false;
  bool divisor_programmed_ = false;
  std::function<void(std::uint32_t)> speaker_;
};

}  // namespace platform::hardware
