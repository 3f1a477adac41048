#pragma once

// The destination questions (DEFAULTDIR, DIR2, DIR3, each by its ask mode) and the ASK question
// box, both a 44-column window at column 19, row 10 with a one-line input field.

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

struct Installer;

// Which part of a directory the user edits: the ask mode of DEFAULTDIR, DIR2 or DIR3 without the
// "not used" bit.
enum class DirectoryAsk : std::uint8_t {
  kDriveAndDirectory = 0,  // the whole path, 40 columns
  kDirectory = 1,          // the path after "X:\", 36 columns from column 6
  kDrive = 2,              // the drive letter alone
};

// Runs once after the group selection: DEFAULTDIR (variables substituted, upper case) is asked by
// its mode, or only checked and created in mode 3; one trailing backslash is removed and the free
// space of its drive read into installer.ui.destination_free_bytes; the install log starts; then
// DIR2 and DIR3 unless they are not used. DEFAULTDIR exists afterwards (or the user has quit).
void AskDestinations(Installer& installer);

// The input box for path: shows question and the field by mode; the typed path (upper-cased) must
// start with a drive letter, ":" and "\" ("Invalid directory !" otherwise) and is created when
// missing (EnsureDirectory); the field is asked again until both hold.
void AskDirectory(Installer& installer, std::string& path, std::string_view question, DirectoryAsk mode);

// The ASK question box: the answer is edited in a 40-column field and taken as typed.
void AskText(Installer& installer, std::string& answer, std::string_view prompt);

// Reads the free space of drive (1 = A:) into installer.ui.destination_free_bytes: 1, or 0 after
// the message box "Invalid drive specification.".
int CheckDestinationDrive(Installer& installer, int drive);

}  // namespace install
