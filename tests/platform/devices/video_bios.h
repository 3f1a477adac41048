#pragma once

// Interrupt 10h from a test, at register level.

#include <cstdint>
#include <span>

#include "platform/video/video.h"

namespace platform::video {

// INT 10h with the given registers (buffer: the bytes of ES:DX); returns them as the BIOS left them.
inline cpu::Registers Int10(Video& video, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                            std::uint16_t dx = 0, std::span<const std::uint8_t> buffer = {}) {
  cpu::Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  regs.buffer = buffer;
  video.Int10(regs);
  return regs;
}

}  // namespace platform::video
