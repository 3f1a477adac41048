#pragma once

// Text from archives and distributions (names, and messages that quote them) on its way to a
// terminal: a hostile name must not move the cursor, retitle the window or clear the screen.

#include <string>
#include <string_view>

namespace tools {

// text with every control byte (C0, DEL and the C1 range 0x80-0x9F) written as "\xNN". Other
// bytes stay, backslashes too: they separate the folders of DOS member names.
std::string Escaped(std::string_view text);

}  // namespace tools
