#pragma once

// What the hard-disk module shows of a drive: its type's name, its parameter box (the geometry
// and the capacity) and the small information box of both drives.

#include <cstdint>
#include <string>

#include "setup/pages/drive_info_sector.h"
#include "setup/screen.h"

namespace setup::pages {

// "  Nessuna         " (0), "  HDD non standard" (255), else "  Tipo  xxx       " with the type
// left-aligned over "xxx".
std::string HardDiskTypeName(std::uint8_t type);

// value left-aligned in width characters, blanks after it; "*" over the whole field when it does
// not fit.
std::string LeftAligned(unsigned value, int width);

// The capacity in tenths of a megabyte (1 048 576 bytes), for its "xxxx.x" field: sectors x heads
// x 10 x cylinders / 2048, the last bit shifted out rounding up, with a point before the last
// digit (204 shows 20.4, 5 shows .5); "****.*" when sectors x heads x 10 or the result passes
// 65535.
std::string CapacityText(const DiskParameterTable& table);

// The box of drive index (0 or 1): rows 6-15, columns 3-38 or 41-76; the drive and its type's
// name on row 7, a double rule on row 8, the five parameters and the capacity on rows 9-14.
void DrawDriveBox(Screen& screen, int index, std::uint8_t type, const DiskParameterTable& table,
                  BoxLine line);

inline constexpr int kDriveTitleRow = 7;
// The five parameters and the capacity, in this order, on the lines of a drive box.
inline constexpr int kParameterLineCount = 6;
inline constexpr int kCapacityLine = 5;
// Line (0-5) as the drive box shows it: 34 characters, the value left-aligned in its field.
std::string ParameterLine(const DiskParameterTable& table, int line);
// The column of the left border of drive index's box, and the row of a parameter line.
int DriveBoxLeft(int index);
int ParameterRow(int line);

// Rows 14-17, columns 24-54, double line: both drives and their types' names.
void DrawInformationBox(Screen& screen, std::uint8_t type1, std::uint8_t type2);
void ClearInformationBox(Screen& screen);

}  // namespace setup::pages
