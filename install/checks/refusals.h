#pragma once

// The two refusals of the system requirements. Each shows its window with "Press any key to quit."
// on the bottom line, waits for any key and ends the program through PlainExit (status 1).

#include <cstdint>

namespace install {

class Screen;

// "The program requires a processor no less than 80<min_cpu>" (min_cpu: MINCPUTYPE).
[[noreturn]] void ProcessorRefusal(Screen& screen, std::uint16_t min_cpu);
// "Not enough disk space on the destination drive for installation."; the amounts are not shown.
[[noreturn]] void DiskSpaceRefusal(Screen& screen);

}  // namespace install
