#pragma once

// Software interrupts at register level, as far as the programs hook them: a handler gets the
// registers, may change them, and may call the handler it replaced (chaining). DOS (21h), the video
// BIOS (10h), the critical-error handler (24h), Ctrl-Break (23h) and the timer tick (1Ch) are
// dispatched through this table, so a program's hook sees exactly the calls a DOS program's would.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace platform::cpu {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;
  // The bytes a buffer register pair points at (DS:DX for DOS functions 09h and 40h): memory is not
  // emulated, the caller hands the bytes along.
  std::span<const std::uint8_t> buffer;

  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(cx & 0xFF); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx & 0xFF); }
  void set_ah(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
};

using InterruptHandler = std::function<void(Registers&)>;

// The interrupt vector table. An empty vector does nothing when called.
class InterruptTable {
 public:
  // DOS function 35h.
  InterruptHandler Get(std::uint8_t vector) const { return vectors_[vector]; }
  // DOS function 25h.
  void Set(std::uint8_t vector, InterruptHandler handler) { vectors_[vector] = std::move(handler); }
  // INT n.
  void Call(std::uint8_t vector, Registers& regs) const {
    // A copy, because a handler may replace its own vector while it runs.
    if (const InterruptHandler handler = vectors_[vector]) handler(regs);
  }

 private:
  std::array<InterruptHandler, 256> vectors_{};
};

}  // namespace platform::cpu
