#pragma once

// Typing the time and the date in the national formats DOS reports. An accepted entry sets the
// real-time clock (interrupt 1Ah), writes 26h to status register A and sets the DOS clock, all at
// once; an invalid one rings the bell and sets nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cpu/interrupts.h"
#include "platform/dos/dos.h"
#include "platform/hardware/hardware.h"
#include "platform/keyboard/keyboard.h"
#include "setup/cmos_image.h"
#include "setup/screen.h"

namespace setup::pages {

struct EntryServices {
  Screen& screen;
  platform::keyboard::Keyboard& keyboard;
  platform::cpu::InterruptTable& interrupts;  // the BIOS time-of-day service
  platform::hardware::Hardware& ports;
  platform::dos::Dos& dos;
  platform::dos::CountryInfo format;
  bool monochrome;  // video mode 7 at start: the cursor on scan lines 11-12, else 6-7
};

// Edits up to length characters at (column, row) with the cursor shown. After a typed character
// that lands on a separator of the template the separator is added by itself; Backspace onto one
// takes the character before it as well. Returns 1 when Enter ends an entry in which something
// was typed, 0 on Esc or when nothing was typed; the cursor is hidden again.
int DateTimeEditor(const EntryServices& services, int column, int row, int length, std::string& buffer,
                   std::string_view template_text, char separator);

// The three numbers of a typed entry, read as hexadecimal (their BCD form) and as decimal.
struct EntryNumbers {
  std::array<std::uint64_t, 3> bcd{};
  std::array<std::uint64_t, 3> decimal{};
};
// None when a character is neither a digit nor one of the separator characters, or when fewer
// than three numbers were typed.
std::optional<EntryNumbers> ScanEntry(std::string_view text);

bool TimeValid(std::uint64_t hours, std::uint64_t minutes, std::uint64_t seconds);
// Years 1980-2099; February 29 only in leap years.
bool DateValid(std::uint64_t month, std::uint64_t day, std::uint64_t year);

// The date template of a format code ("mm gg aaaa", "gg mm aaaa" or "aaaa mm aa") with its blanks
// as the separator.
std::string DateTemplate(std::uint16_t date_format, char separator);

// The template at (column, row), the editor one row lower. An accepted time clears the time's
// time-invalid flag, an accepted date the date's.
void TimeEntry(const EntryServices& services, CmosImage& image, int column, int row);
void DateEntry(const EntryServices& services, CmosImage& image, int column, int row);

}  // namespace setup::pages
