#pragma once

// The reboot question at the end of an installation (REBOOT SYSTEM) and the restart.

namespace platform::video {
class Video;
}

namespace install {

class Screen;

// The RebootPrompt question in a box at column 21, row 10 (on rows 1-2 of the box when longer
// than 40 characters, else on row 2); the window is not drawn again after a declined quit
// question. True for the yes key.
bool AskReboot(Screen& screen);

// The restart that a DOS machine gets from a jump to the BIOS reset entry FFFF:0000: the screen
// goes blank (text mode set anew) and the program ends by throwing
// platform::ProgramExit{platform::kMachineRestart}, the status of every restart of the emulated
// machine; nothing of the installer's end (the install log's hidden attribute, "cls") runs after
// it. A headless run's final frame shows the blank screen.
[[noreturn]] void RestartMachine(platform::video::Video& video);

}  // namespace install
