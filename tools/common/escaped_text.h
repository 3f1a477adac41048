#pragma once

// Text from archives and distributions (names, and messages that quote them) on its way to a
// terminal: a hostile name must not move the cursor, retitle the window or clear the screen.

#include <string>
#include <string_view>

namespace tools {

// text with every control byte (C0, DEL and the C1 range 0x80-0x9F) written as "\xNN", and a C1
// control in UTF-8 (C2h 80h-9Fh) too. Other bytes stay, backslashes too (they separate the folders
// of DOS member names), and so do the characters of a UTF-8 host name whose continuation bytes
// fall in 0x80-0x9F ("É" is C3h 89h).
std::string Escaped(std::string_view text);

}  // namespace tools
