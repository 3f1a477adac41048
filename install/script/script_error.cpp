#include "install/script/script_error.h"

#include <string>

#include "install/installer.h"
#include "install/ui/exits.h"

namespace install {

void ScriptError(Installer& installer) {
  const ScriptState& script = installer.script;
  FatalExit(installer.screen,
            "Script error, line " + std::to_string(script.line_number) + ":\n" + script.current_line);
}

void ScriptErrorAtLine(Installer& installer, std::uint32_t line_number) {
  installer.script.line_number = line_number;
  ScriptError(installer);
}

}  // namespace install
