/*
 * Turns drive types and parameter tables into fixed-width text and places that text in boxes on
 * the screen. DrawDriveBox takes its title from HardDiskTypeName and its rows from ParameterLine,
 * which formats one value with LeftAligned or CapacityText and lays it over a template line.
 * Nothing is remembered between calls. The widths depend on each other: a line fills the inside of
 * its box exactly, so templates, names and box sizes have to change together.
 */
#include "setup/pages/hard_disk_display.h"

#include <array>
#include <string_view>

#include "setup/pages/rom_drive_types.h"

namespace setup::pages {

namespace {

constexpr std::uint16_t kNoPrecompensation = 0xFFFF;
constexpr unsigned kLargestShown = 65535;

constexpr int kBoxTop = 6, kBoxBottom = 15;
constexpr std::array<int, 2> kBoxLeft = {3, 41};
// 36 columns with both borders leave the 34 inside that kRuleWidth and the parameter lines fill.
constexpr int kBoxWidth = 36;  // from the left border to the right one
constexpr int kRuleWidth = 34;
constexpr std::uint8_t kDoubleRule = 205;

constexpr int kInfoLeft = 24, kInfoTop = 14, kInfoRight = 54, kInfoBottom = 17;

// The parameter lines; the value goes left-aligned over the field of "x" of each.
constexpr std::array<std::string_view, kParameterLineCount> kParameterLines = {
    "  Numero dei cilindri     xxxxx   ", "  Numero delle testine    xxx     ",
    "  Numero dei settori      xxx     ", "  Cilindro di precomp.    xxxxx   ",
    "  Zona di atterraggio     xxxxx   ", "  Capacità totale (MB)    xxxx.x  ",
};

std::string WithValue(std::string_view line, std::string_view value) {
  std::string out(line);
  const std::size_t at = out.find('x');
  const std::size_t width = out.find_first_not_of("x.", at) - at;
  std::string field(value.substr(0, width));
  out.replace(at, width, field.append(width - field.size(), ' '));
  return out;
}

std::string_view DriveLabel(int index) {
  return index == 0 ? "  Unità 1: " : "  Unità 2: ";
}

}  // namespace

// Each form is 18 characters long, so a new name fully covers the one shown before.
std::string HardDiskTypeName(std::uint8_t type) {
  if (type == 0) return "  Nessuna         ";
  if (type == kUserDefinedType) return "  HDD non standard";
  return "  Tipo  " + LeftAligned(type, 3) + "       ";
}

std::string LeftAligned(unsigned value, int width) {
  std::string digits = std::to_string(value);
  const auto size = static_cast<std::size_t>(width);
  if (digits.size() > size) return std::string(size, '*');
  return digits.append(size - digits.size(), ' ');
}

// With 512-byte sectors, 2048 sectors make a megabyte. For 615 cylinders, 4 heads and 17 sectors,
// 17 x 4 x 10 = 680 and 680 x 615 = 418200; shifted right by 11 that is 204, bit 10 adds 0, and
// the text is 20.4.
std::string CapacityText(const DiskParameterTable& table) {
  const unsigned product = unsigned{table.sectors} * table.heads * 10;
  if (product > kLargestShown) return "****.*";
  // The check above keeps product within 65535, and cylinders has 16 bits, so the multiplication
  // cannot overflow 32 bits.
  const std::uint32_t bytes_by_tenths = product * std::uint32_t{table.cylinders};
  const std::uint32_t tenths = (bytes_by_tenths >> 11) + ((bytes_by_tenths >> 10) & 1);
  if (tenths > kLargestShown) return "****.*";
  std::string digits = std::to_string(tenths);
  digits.insert(digits.size() - 1, ".");
  return digits;
}

void DrawDriveBox(Screen& screen, int index, std::uint8_t type, const DiskParameterTable& table,
                  BoxLine line) {
  const int left = kBoxLeft[static_cast<std::size_t>(index)];
  screen.DrawBox(left, kBoxTop, left + kBoxWidth - 1, kBoxBottom, line);
  screen.SetCursorPos(left + 1, kDriveTitleRow);
  screen.Print(DriveLabel(index));
  screen.Print(HardDiskTypeName(type));
  screen.FillCells(left + 1, kBoxTop + 2, kRuleWidth, kDoubleRule, kNormal);
  for (int line = 0; line < kParameterLineCount; ++line) {
    screen.SetCursorPos(left + 1, ParameterRow(line));
    screen.Print(ParameterLine(table, line));
  }
}

std::string ParameterLine(const DiskParameterTable& table, int line) {
  std::string value;
  switch (line) {
    case 0:
      value = LeftAligned(table.cylinders, 5);
      break;
    case 1:
      value = LeftAligned(table.heads, 3);
      break;
    case 2:
      value = LeftAligned(table.sectors, 3);
      break;
    case 3:
      value = table.precompensation == kNoPrecompensation ? std::string("Nullo")
                                                          : LeftAligned(table.precompensation, 5);
      break;
    case 4:
      value = LeftAligned(table.landing_zone, 5);
      break;
    default:
      value = CapacityText(table);
      break;
  }
  return WithValue(kParameterLines[static_cast<std::size_t>(line)], value);
}

int DriveBoxLeft(int index) {
  return kBoxLeft[static_cast<std::size_t>(index)];
}

int ParameterRow(int line) {
  return kBoxTop + 3 + line;
}

void DrawInformationBox(Screen& screen, std::uint8_t type1, std::uint8_t type2) {
  screen.DrawBox(kInfoLeft, kInfoTop, kInfoRight, kInfoBottom, BoxLine::kDouble);
  for (int i = 0; i < 2; ++i) {
    screen.SetCursorPos(kInfoLeft + 1, kInfoTop + 1 + i);
    screen.Print(DriveLabel(i));
    screen.Print(HardDiskTypeName(i == 0 ? type1 : type2));
  }
}

void ClearInformationBox(Screen& screen) {
  screen.Clear(kInfoLeft, kInfoTop, kInfoRight, kInfoBottom);
}

}  // namespace setup::pages
