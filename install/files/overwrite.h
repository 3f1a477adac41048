#pragma once

// The overwrite question and the account of a file that is not installed.

#include <cstdint>
#include <string_view>

namespace install {

class Screen;
struct FilesRun;

// Asks the FileExistPrompt question for path inside the progress window, with the cursor shape
// the program found at its start, and waits for the yes or the no key (Esc asks the quit
// question); true for the yes key.
bool AskOverwrite(Screen& screen, std::uint16_t answer_cursor_shape, std::string_view path);

// A message about a file not installed (format holds one %s for name), in the progress window,
// shown long enough to be read before the next file.
void ShowRefusal(FilesRun& run, const char* format, std::string_view name);

// Shows name as the file being installed and, when the progress counts bytes, adds the length of
// the file already at existing_path (nothing when it cannot be opened).
void SkipFile(FilesRun& run, std::string_view name, std::string_view existing_path);

}  // namespace install
