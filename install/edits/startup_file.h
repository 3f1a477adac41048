#pragma once

// The rewriting of a start-up file (C:\CONFIG.SYS, C:\AUTOEXEC.BAT) that both editors share: the
// previous file kept as its .BAK, the new one written in one step, the records logged, the
// question asked, and the previous file put back whenever the new one cannot stand.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/edits/edit_ports.h"
#include "install/script/edit_settings.h"

namespace install {

// What an editor made of the old file's text.
struct StartupEdit {
  std::string text;                  // the new file
  std::vector<std::string> records;  // install-log records, in order
  bool changed = false;              // a line was changed or added
};

struct StartupFile {
  std::string_view path;    // "C:\CONFIG.SYS"
  std::string_view backup;  // "C:\CONFIG.BAK"
  // Without a previous file: no new one is made (CONFIG.SYS), or one is made when something is
  // added (AUTOEXEC.BAT).
  bool created_when_missing = false;
};

// old_text: none when there was no previous file.
using StartupEditor = std::function<StartupEdit(const std::optional<std::string>& old_text)>;

// The old .BAK is deleted and the file renamed to it; the editor's text is written to a temporary
// file and put in the file's place in one step, and only then are its records logged. When the
// .BAK cannot be made, read, or the new file cannot be written, the previous file is put back
// under its name and the user is told. With kAskFirst and a change, ask_keep is asked; "no" puts
// the previous file back in one step (no .BAK remains) or, when there was none, removes the new
// one.
void RewriteStartupFile(EditPorts& ports, const StartupFile& file, EditMode mode, const StartupEditor& editor,
                        const std::function<bool()>& ask_keep);

}  // namespace install
