/*
 * Takes a typed time or date from template to clock. ReadEntry shows the template, runs
 * DateTimeEditor on the row below and gives the text to ScanEntry, which yields each number in two
 * forms: decimal for the range checks and DOS, BCD for the BIOS. TimeEntry and DateEntry check the
 * ranges before the first write, so an entry that is cancelled, unreadable or out of range leaves
 * the clocks and the flags in the image alone. The flag is cleared last, after both clocks have
 * been set.
 */
#include "setup/pages/date_time_entry.h"

#include <algorithm>

#include "setup/cmos_access.h"
#include "setup/keys.h"

namespace setup::pages {

namespace {

constexpr std::uint16_t kBackspace = 8;
// ScanEntry takes any of these between numbers, not just the country's separator, so "12:30.00" is
// read as 12, 30, 0. A blank is not among them and makes the entry fail.
constexpr std::string_view kSeparators = "!@#$%^&*-=_+()[]{};:'`~,./<>?";
constexpr std::uint8_t kTimeOfDayVector = 0x1A;
constexpr std::uint8_t kStatusA = 0x0A;
constexpr std::uint8_t kStatusAAfterSetting = 0x26;
constexpr int kTimeLength = 8;
constexpr int kDateLength = 10;
// As wide as the longest entry, the date, so it covers the shorter time as well.
constexpr int kClearWidth = 10;

// The templates carry blanks where separators belong: "hh mm ss" with ':' becomes "hh:mm:ss". The
// editor then finds the separator positions by looking for that same character.
std::string WithSeparator(std::string_view text, char separator) {
  std::string out(text);
  std::replace(out.begin(), out.end(), ' ', separator);
  return out;
}

void Blanks(Screen& screen, int column, int row) {
  screen.SetCursorPos(column, row);
  screen.Print(std::string(kClearWidth, ' '));
}

void PrintAt(Screen& screen, int column, int row, std::string_view text) {
  screen.SetCursorPos(column, row);
  screen.Print(text);
}

// Status A as the BIOS leaves it after setting the clock: the divider running, 1024 Hz.
void ResetStatusA(platform::hardware::Hardware& ports) {
  CmosWrite(ports, kStatusA, kStatusAAfterSetting);
}

// The template, the editor below it, and the typed numbers once the rows are blank again.
std::optional<EntryNumbers> ReadEntry(const EntryServices& services, int column, int row, int length,
                                      std::string_view template_text, char separator) {
  Screen& screen = services.screen;
  PrintAt(screen, column, row, template_text);
  std::string typed;
  if (DateTimeEditor(services, column, row + 1, length, typed, template_text, separator) == 0) {
    Blanks(screen, column, row);
    return std::nullopt;
  }
  const std::optional<EntryNumbers> numbers = ScanEntry(typed);
  if (!numbers) {
    screen.Bell();
    return std::nullopt;
  }
  Blanks(screen, column, row);
  Blanks(screen, column, row + 1);
  return numbers;
}

}  // namespace

int DateTimeEditor(const EntryServices& services, int column, int row, int length, std::string& buffer,
                   std::string_view template_text, char separator) {
  Screen& screen = services.screen;
  if (services.monochrome) {
    screen.ShowCursor(11, 12);
  } else {
    screen.ShowCursor(6, 7);
  }
  buffer.clear();
  screen.SetCursorPos(column, row);
  // Printing keeps the attribute of each cell, so the cells are painted before the first character
  // is typed.
  screen.PaintCells(length, kNormal);
  const auto separator_at = [&](std::size_t p) {
    return p < template_text.size() && template_text[p] == separator;
  };
  // Reprints the whole entry with a blank after it to wipe the removed character. The cursor is
  // put back at the top of the loop.
  const auto erase_one = [&] {
    buffer.pop_back();
    PrintAt(screen, column, row, buffer + ' ');
  };
  bool typed = false;
  while (true) {
    screen.SetCursorPos(column + static_cast<int>(buffer.size()), row);
    const std::uint16_t key = GetKey(services.keyboard);
    if (key == kBackspace) {
      if (buffer.empty()) continue;
      erase_one();
      // With "12:" typed, the first erase leaves "12", whose end is a separator position, so the 2
      // goes too and "1" remains. Typing a digit then adds the separator again. With "12:3" only
      // the 3 goes.
      if (!buffer.empty() && separator_at(buffer.size())) erase_one();
    } else if (key == kKeyEnter || key == kKeyEscape) {
      screen.HideCursor();
      // Backspace does not reset typed, so Enter on an entry that was emptied again still returns
      // 1. ScanEntry then finds no numbers and the bell rings.
      return key == kKeyEnter && typed ? 1 : 0;
    } else if (key >= 32 && key <= 126 && static_cast<int>(buffer.size()) < length) {
      typed = true;
      buffer.push_back(static_cast<char>(key));
      screen.PrintChar(static_cast<std::uint8_t>(key));
      // Typing 123456 for a time gives "12:34:56", with separators added at lengths 2 and 5.
      // Nothing is added once the entry is full.
      if (static_cast<int>(buffer.size()) < length && separator_at(buffer.size())) {
        buffer.push_back(separator);
        screen.PrintChar(static_cast<std::uint8_t>(separator));
      }
    }
  }
}

// Checks all characters first, then reads each run of digits as one number and skips what lies
// between. Reading stops after the third number. Typed entries have at most ten characters, so the
// 64-bit values cannot overflow.
std::optional<EntryNumbers> ScanEntry(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (const char c : text) {
    if (!digit(c) && kSeparators.find(c) == std::string_view::npos) return std::nullopt;
  }
  EntryNumbers numbers;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < numbers.bcd.size();) {
    if (!digit(text[i])) {
      ++i;
      continue;
    }
    for (; i < text.size() && digit(text[i]); ++i) {
      const auto value = static_cast<std::uint64_t>(text[i] - '0');
      // The same digits are gathered in base 16 and base 10: "59" gives 59h and 59, "1999" gives
      // 1999h and 1999.
      numbers.bcd[count] = numbers.bcd[count] * 16 + value;
      numbers.decimal[count] = numbers.decimal[count] * 10 + value;
    }
    ++count;
  }
  if (count < numbers.bcd.size()) return std::nullopt;
  return numbers;
}

// The values are unsigned, so only upper limits need a check.
bool TimeValid(std::uint64_t hours, std::uint64_t minutes, std::uint64_t seconds) {
  return hours <= 23 && minutes <= 59 && seconds <= 59;
}

bool DateValid(std::uint64_t month, std::uint64_t day, std::uint64_t year) {
  // The year must be typed in full: "99" is below 1980 and is refused.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1980 || year > 2099) return false;
  if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
  if (month == 2) {
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= (leap ? 29u : 28u);
  }
  return true;
}

// The order of the parts must match the order table in DateEntry. A code other than 1 or 2 means
// month first in both places.
std::string DateTemplate(std::uint16_t date_format, char separator) {
  switch (date_format) {
    case 1:
      return WithSeparator("gg mm aaaa", separator);
    case 2:
      return WithSeparator("aaaa mm aa", separator);
    default:
      return WithSeparator("mm gg aaaa", separator);
  }
}

void TimeEntry(const EntryServices& services, CmosImage& image, int column, int row) {
  const char separator = services.format.time_separator;
  const std::optional<EntryNumbers> numbers =
      ReadEntry(services, column, row, kTimeLength, WithSeparator("hh mm ss", separator), separator);
  if (!numbers) return;
  const auto& [hours, minutes, seconds] = numbers->decimal;
  if (!TimeValid(hours, minutes, seconds)) {
    services.screen.Bell();
    return;
  }
  platform::cpu::Registers regs;
  regs.ax = 0x0300;
  // Function 03h takes BCD, hours in CH, minutes in CL and seconds in DH: 12:34:56 gives CX 1234h
  // and DX 5600h. The range check above ensures that each part fits its byte.
  regs.cx = static_cast<std::uint16_t>(numbers->bcd[0] << 8 | numbers->bcd[1]);
  regs.dx = static_cast<std::uint16_t>(numbers->bcd[2] << 8);  // DL 0: standard time
  services.interrupts.Call(kTimeOfDayVector, regs);
  ResetStatusA(services.ports);
  services.dos.SetTime({static_cast<std::uint8_t>(hours), static_cast<std::uint8_t>(minutes),
                        static_cast<std::uint8_t>(seconds), 0});
  image.time_invalid_time = 0;
}

void DateEntry(const EntryServices& services, CmosImage& image, int column, int row) {
  const char separator = services.format.date_separator;
  const std::optional<EntryNumbers> numbers = ReadEntry(
      services, column, row, kDateLength, DateTemplate(services.format.date_format, separator), separator);
  if (!numbers) return;
  // Positions of month, day and year in the typed order.
  std::array<std::size_t, 3> order = {0, 1, 2};
  // For code 1, "31/12/1999" is typed day first, so the month is number 1, the day number 0 and
  // the year number 2.
  if (services.format.date_format == 1) order = {1, 0, 2};
  if (services.format.date_format == 2) order = {1, 2, 0};
  const std::uint64_t month = numbers->decimal[order[0]];
  const std::uint64_t day = numbers->decimal[order[1]];
  const std::uint64_t year = numbers->decimal[order[2]];
  if (!DateValid(month, day, year)) {
    services.screen.Bell();
    return;
  }
  platform::cpu::Registers regs;
  regs.ax = 0x0500;
  // Function 05h also takes BCD: December 31, 1999 gives CX 1999h and DX 1231h. DOS gets the
  // decimal values below.
  regs.cx = static_cast<std::uint16_t>(numbers->bcd[order[2]]);  // century and year
  regs.dx = static_cast<std::uint16_t>(numbers->bcd[order[0]] << 8 | numbers->bcd[order[1]]);
  services.interrupts.Call(kTimeOfDayVector, regs);
  ResetStatusA(services.ports);
  services.dos.SetDate(
      {static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)});
  image.time_invalid_date = 0;
}

}  // namespace setup::pages
