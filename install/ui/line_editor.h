#pragma once

// The one-line text editor of the destination and ASK boxes.

#include <cstdint>
#include <string>

namespace install {

struct Installer;

// Edits value in a field of width characters that starts at the current text position, drawn in
// the current colours and padded with blanks (a longer value is cut to the width). Insert mode (underline
// cursor) with the cursor at the end; with installer.ui.drive_only overwrite mode with the cursor at the
// start. Keys: Enter ends; Backspace, Del, Home, End, Left, Right, Ins (insert/overwrite); other plain keys
// are typed (a beep when the field is full); extended keys type nothing. Esc after a change puts back the
// value the field had at entry; Esc on an unchanged field asks the quit question. Typed blanks inside the
// value stay. Returns the key that ended the edit (Enter); the cursor shape is put back.
std::uint16_t EditLine(Installer& installer, std::string& value, int width);

}  // namespace install
