#pragma once

// The two ways text is shown to the user: a block of lines from the script (first screen, last
// screen, exit message) in a framed window sized to the text, and the README viewer that pages
// and scrolls through a file at the end of the run.

#include <functional>
#include <string>
#include <string_view>

#include "install/ui/keys.h"
#include "install/ui/text_block.h"

namespace install {

class Screen;

// Shows the block centred on the screen and waits for one key (Escape::kAsksToQuit: Esc asks the
// quit question; the window is drawn again when it was declined). The window is removed before
// returning.
void ShowTextBlock(Screen& screen, const TextBlock& block, Escape escape);

// The README viewer, titled with title: shows the ReadMePrompt bottom line, then takes the text
// from read_text (so that whatever reading shows, such as a disk-error window, comes with the
// viewer's bottom line). Lines end with CR LF (or LF alone); text after the last line end is not
// shown. Home, End, PgUp, PgDn, Up and Down page and scroll 18 lines; Enter leaves (Esc asks the
// quit question). The window stays on the screen.
void ShowReadme(Screen& screen, std::string_view title, const std::function<std::string()>& read_text);

}  // namespace install
