#pragma once

// ADDTEXT: a line put into any text file, in front of or in place of a line found by its number
// (negative: from the end) or by its text, or at the end; a missing file is made. The file is
// replaced in one step, so that it is never missing or half-written.

#include <optional>
#include <string>
#include <vector>

#include "install/edits/edit_ports.h"
#include "install/script/edit_settings.h"

namespace install {

// What an entry makes of a file's text: none when nothing changes (the text is already a line
// of it, or REPLACE found nothing in an existing file).
struct AddTextResult {
  std::string text;
  std::string before;  // the line replaced, or empty
  std::string after;   // the line put in
};
std::optional<AddTextResult> AddTextToLines(const std::string& old_text, bool created, std::string text,
                                            const std::string& position, bool replace);

// Substitutes the entry's texts, takes a relative file name to be in DEFAULTDIR, edits the file
// and logs "FILE: " for a file it made, then the ADDTEXT record. A file that cannot be read or
// written is left as it was, silently.
void ApplyAddText(EditPorts& ports, const AddTextEntry& entry);

}  // namespace install
