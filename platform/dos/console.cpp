// The default interrupt 21h handler: console output (functions 02h, 06h, 09h, 40h), so that a
// program's hook on interrupt 21h or 10h sees the output exactly as on DOS.

#include <algorithm>
#include <vector>

#include "platform/dos/dos_state.h"

namespace platform::dos {

namespace {

constexpr std::uint8_t kInt10 = 0x10;
constexpr std::uint8_t kTeletype = 0x0E;
constexpr std::uint8_t kTabStop = 8;

void Teletype(const cpu::InterruptTable& interrupts, std::uint8_t character) {
  cpu::Registers regs;
  regs.set_ah(kTeletype);
  regs.set_al(character);
  interrupts.Call(kInt10, regs);
}

}  // namespace

void Dos::State::ConsoleWrite(Handle handle, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t c : bytes) {
    switch (c) {
      case '\t':
        // The BIOS teletype prints a tab as a glyph; DOS expands it to the next tab stop.
        do {
          Teletype(interrupts, ' ');
        } while (++console_column % kTabStop != 0);
        break;
      case '\r':
        console_column = 0;
        Teletype(interrupts, c);
        break;
      case '\b':
        console_column = std::max(0, console_column - 1);
        Teletype(interrupts, c);
        break;
      case '\n':
      case 0x07:
        Teletype(interrupts, c);
        break;
      default:
        ++console_column;
        Teletype(interrupts, c);
        break;
    }
  }
  // Standard input is the console too; what reaches it is shown as standard output.
  if (echo) echo(handle == kStdErr ? kStdErr : kStdOut, bytes);
}

void Dos::State::Int21(cpu::Registers& regs) {
  switch (regs.ah()) {
    case 0x02: {
      const std::uint8_t c = regs.dl();
      ConsoleWrite(kStdOut, std::span(&c, 1));
      regs.set_al(c);
      break;
    }
    case 0x06:
      // DL = FFh asks for input, which the keyboard services answer; here no key is waiting.
      if (regs.dl() == 0xFF) {
        regs.set_al(0);
      } else {
        const std::uint8_t c = regs.dl();
        ConsoleWrite(kStdOut, std::span(&c, 1));
        regs.set_al(c);
      }
      break;
    case 0x09: {
      const auto end = std::find(regs.buffer.begin(), regs.buffer.end(), '$');
      ConsoleWrite(kStdOut, regs.buffer.first(static_cast<std::size_t>(end - regs.buffer.begin())));
      regs.set_al('$');
      break;
    }
    case 0x40: {
      const auto bytes = regs.buffer.first(std::min<std::size_t>(regs.cx, regs.buffer.size()));
      const Result<std::uint32_t> written = WriteFile(static_cast<Handle>(regs.bx), bytes);
      regs.carry = !written.ok();
      regs.ax = written.ok() ? static_cast<std::uint16_t>(written.value)
                             : static_cast<std::uint16_t>(written.error);
      break;
    }
    default:
      break;
  }
}

}  // namespace platform::dos
