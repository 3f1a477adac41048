#pragma once

// The edit of C:\AUTOEXEC.BAT within the section of the current start-up configuration (the DOS
// variable CONFIG): directories put on the first PATH line (or a new PATH= line), the added lines
// that no line holds yet (exact case), and SHARE loaded with large enough /F: and /L: values. The
// added lines go in front of the old file's last line, which often starts a program that never
// returns. The previous file becomes C:\AUTOEXEC.BAK; a missing AUTOEXEC.BAT is made when
// something is added.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/edits/edit_ports.h"
#include "install/edits/startup_file.h"
#include "install/script/edit_settings.h"

namespace install {

// Where the value of a PATH setting ("PATH dir", "PATH=dir", "SET PATH=dir", any case, blanks
// and "=" around) begins in line; 0 when the line sets no PATH. PATH must be followed by a blank
// or "=", so that PATHX or a program named PATHS is not taken for it.
std::size_t PathValueStart(std::string_view line);

struct AutoexecInputs {
  std::vector<std::string> path_directories;  // in list order, variables not yet substituted
  std::optional<std::string> config;          // the DOS variable CONFIG
};

// The new text of an old AUTOEXEC.BAT and its AUTOEXEC records. substitute runs on each PATH
// directory and once more on each line appended.
StartupEdit EditAutoexecLines(const std::string& old_text, const AutoexecEdit& edit,
                              const AutoexecInputs& inputs,
                              const std::function<void(std::string&)>& substitute);

// The whole edit; ask_keep is the AUTOEXEC.BAT question, asked with ASK after a change.
void EditAutoexecBat(EditPorts& ports, const AutoexecEdit& edit, const std::function<bool()>& ask_keep);

}  // namespace install
