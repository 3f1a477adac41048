#pragma once

// The removal's boxes, answered as the installer's are: Esc asks "Do you wish to quit (y/n)?"
// (a confirmed quit ends the run with status 1), a question waits for Y or N (either case) and
// flashes its "Press Y for YES, N for NO." line at any other key, a message waits for any key.
// Every box removes itself by painting the background over it.

#include <string>
#include <string_view>
#include <vector>

#include "uninstall/screen/screen.h"

namespace uninstall {

inline constexpr int kQuitStatus = 1;

// A 44-column framed question box in the window colours at column 19, row 10, the question on
// two lines. True for Y.
bool QuestionBox(Screen& screen, std::string_view question);

// A framed box on rows 19 and below with the text (wrapped to at most three lines) and "Press any
// key to continue.", centred; waits for any key.
void MessageBox(Screen& screen, std::string_view message, ColourPair colours);

// A framed box in the window colours listing lines (as many as fit; a last line tells how many
// more there are), and "Press any key to continue."; waits for any key.
void ListBox(Screen& screen, std::string_view title, const std::vector<std::string>& lines);

}  // namespace uninstall
