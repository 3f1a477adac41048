#pragma once

// The two refusals of the system requirements. Each shows its window with "Press any key to quit."
// on the bottom line, waits for any key and ends the program through PlainExit (status 1).

namespace install {

struct Installer;

// "The program requires a processor no less than 80<MINCPUTYPE>".
[[noreturn]] void ProcessorRefusal(Installer& installer);
// "Not enough disk space on the destination drive for installation."; the amounts are not shown.
[[noreturn]] void DiskSpaceRefusal(Installer& installer);

}  // namespace install
