#pragma once

// The edit of C:\CONFIG.SYS: FILES and BUFFERS raised to their minimums (the first line of each,
// not indented), and the added lines appended that no line holds yet (exact case). The previous
// file becomes C:\CONFIG.BAK; without a CONFIG.SYS nothing is made.

#include <functional>
#include <optional>
#include <string>

#include "install/edits/edit_ports.h"
#include "install/edits/startup_file.h"
#include "install/script/edit_settings.h"

namespace install {

// The new text of an old CONFIG.SYS and its CONFIG records; substitute runs once more on each line
// appended.
StartupEdit EditConfigLines(const std::string& old_text, const ConfigEdit& edit,
                            const std::function<void(std::string&)>& substitute);

// The whole edit; ask_keep is the CONFIG.SYS question, asked with ASK after a change.
void EditConfigSys(EditPorts& ports, const ConfigEdit& edit, const std::function<bool()>& ask_keep);

}  // namespace install
