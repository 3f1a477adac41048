#pragma once

// State of the start-up: source directory and drive, destination drive, system texts, DOS
// version, saved cursor shape.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace install {

inline constexpr std::size_t kStartupTextSize = 120;  // source directory, system texts; with the zero
inline constexpr std::size_t kSystemTextCount = 3;    // $SYSTEM$, $SYS2$, $SYS3$

struct StartupState {
  // Upper case, no trailing backslash: "A:" for a program in a root directory, empty when the
  // program path holds no backslash.
  std::string source_directory;
  char source_drive = '\0';       // first character of the source directory
  char destination_drive = '\0';  // first character of DEFAULTDIR once the destination is chosen
  // The first three command-line options beginning with "-", without the "-".
  std::array<std::string, kSystemTextCount> system_texts;
  double dos_version = 0.0;  // major + minor / 100 (6.22, 3.3)
  std::uint16_t saved_cursor_shape = 0;
};

}  // namespace install
