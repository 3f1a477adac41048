#pragma once

// The destination questions of the run: DEFAULTDIR, DIR2 and DIR3, each asked by its ask mode and
// created when missing.

#include <string>
#include <string_view>

#include "install/ui/destination.h"

namespace install {

struct Installer;

// Runs once after the group selection: DEFAULTDIR (variables substituted, upper case) is asked by
// its mode, or only checked and created in mode 3; one trailing backslash is removed and the free
// space of its drive read into installer.destination_free_bytes; the install log starts; then
// DIR2 and DIR3 unless they are not used. DEFAULTDIR exists afterwards (or the user has quit).
void AskDestinations(Installer& installer);

// The input box for path: shows question and the field by mode; the typed path (upper-cased) must
// start with a drive letter, ":" and "\" ("Invalid directory !" otherwise) and is created when
// missing (EnsureDirectory); the field is asked again until both hold.
void AskDirectory(Installer& installer, std::string& path, std::string_view question, DirectoryAsk mode);

// Reads the free space of drive (1 = A:) into installer.destination_free_bytes: 1, or 0 after
// the message box "Invalid drive specification.".
int CheckDestinationDrive(Installer& installer, int drive);

}  // namespace install
