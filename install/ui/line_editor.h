#pragma once

// The one-line text editor of the destination and ASK boxes.

#include <cstdint>
#include <string>

namespace install {

class Screen;

// Where editing starts: the destination drive box edits only the drive letter.
enum class EditStart : std::uint8_t { kInsertAtEnd, kOverwriteAtStart };

// Edits value in a field of width characters that starts at the current text position, drawn in
// the current colours and padded with blanks (a longer value is cut to the width). kInsertAtEnd:
// insert mode (underline cursor) with the cursor at the end; kOverwriteAtStart: overwrite mode with
// the cursor at the start. Keys: Enter ends; Backspace, Del, Home, End, Left, Right, Ins (insert/overwrite);
// other plain keys are typed (a beep when the field is full); extended keys type nothing. Esc after a change
// puts back the value the field had at entry; Esc on an unchanged field asks the quit question. Typed blanks
// inside the value stay. Returns the key that ended the edit (Enter); the cursor shape is put back.
std::uint16_t EditLine(Screen& screen, std::string& value, int width, EditStart start);

}  // namespace install
