#pragma once

// The destination question box (the whole path, the directory or the drive, by the ask mode) and
// the ASK question box, both a 44-column window at column 19, row 10 with a one-line input field.

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

class Screen;

// Which part of a directory the user edits: the ask mode of DEFAULTDIR, DIR2 or DIR3 without the
// "not used" bit.
enum class DirectoryAsk : std::uint8_t {
  kDriveAndDirectory = 0,  // the whole path, 40 columns
  kDirectory = 1,          // the path after "X:\", 36 columns from column 6
  kDrive = 2,              // the drive letter alone
};

// The destination question box, in three steps so that the caller checks and creates each typed
// path between edits. OpenDirectoryBox shows the box with the question and returns the row of its
// input field; EditDirectoryField edits path there by mode (the part of the path the mode asks for);
// CloseDirectoryBox paints the background over the box.
int OpenDirectoryBox(Screen& screen, std::string_view question);
void EditDirectoryField(Screen& screen, std::string& path, DirectoryAsk mode, int input_row);
void CloseDirectoryBox(Screen& screen);

// The ASK question box: the answer is edited in a 40-column field and taken as typed.
void AskText(Screen& screen, std::string& answer, std::string_view prompt);

}  // namespace install
