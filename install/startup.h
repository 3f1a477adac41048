#pragma once

// The start-up of install: where the program and its script are, the command line, the screen
// preparation, the script, and the defaults that depend on it.

#include <string>
#include <string_view>
#include <vector>

namespace install {

struct Installer;

// The directory of a path: upper-cased, cut at its last backslash, the backslash removed; empty
// when the path holds no backslash.
std::string DirectoryOf(std::string_view path);

// The name of a path without directory and extension ("A:\SUB\SETUP.EXE" gives "SETUP").
std::string BaseNameOf(std::string_view path);

// DEFAULTDIR when the script gives none: the current directory (a full path), or C:\NEWFILES
// when that directory is on the source drive.
std::string DefaultDestination(std::string_view current_directory, char source_drive);

// Intensity mode instead of blinking, line wrapping off, cursor hidden.
void PrepareScreen(Installer& installer);
// Undoes PrepareScreen for the end of the run: the saved cursor shape back, blinking on.
void RestoreScreen(Installer& installer);

// The start of the run: the program path and arguments, the critical-error hook, the script read
// and applied, the destination's default, the start command and the first drawing of the screen.
// argv[0] is the program's own DOS path, the rest its arguments. Ends the
// run (platform::ProgramExit, status 1) when the script cannot be found.
void StartUp(Installer& installer, const std::vector<std::string>& argv);

}  // namespace install
