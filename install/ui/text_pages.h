#pragma once

// The two ways text is shown to the user: a block of lines from the script (first screen, last
// screen, exit message) in a framed window sized to the text, and the README viewer that pages
// and scrolls through a file at the end of the run.

#include <memory>

#include "install/ui/keys.h"

namespace install {

struct Installer;
struct SourceFile;
struct TextBlock;

// Shows the block centred on the screen and waits for one key (Escape::kAsksToQuit: Esc asks the
// quit question; the window is drawn again when it was declined). The window is removed before
// returning.
void ShowTextBlock(Installer& installer, const TextBlock& block, Escape escape);

// The README viewer over the first 32768 bytes of file, titled with the SHOWREADME text. Lines end
// with CR LF (or LF alone); text after the last line end is not shown. Home, End, PgUp, PgDn, Up
// and Down page and scroll 18 lines; Enter leaves (Esc asks the quit question). The file is closed
// here; the window stays on the screen.
void ShowReadme(Installer& installer, std::unique_ptr<SourceFile> file);

}  // namespace install
