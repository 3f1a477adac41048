#pragma once

// The command line of install: "-" options become the system texts, any other argument names the
// script (a later one replacing an earlier one) and may move the source directory.

#include <string>
#include <string_view>
#include <vector>

namespace install {

struct Installer;

// Prints "\nError: Could not find %s file.\n" with name on standard output and ends the run with
// status 1.
[[noreturn]] void ReportNotFound(Installer& installer, std::string_view name);

// Handles the arguments in order (the program path not among them); script_path holds the default
// on entry and the chosen script on return. A drive-relative script argument (A:X.CFG) whose drive
// cannot be made current ends the run through ReportNotFound.
void HandleArguments(Installer& installer, const std::vector<std::string>& arguments,
                     std::string& script_path);

}  // namespace install
