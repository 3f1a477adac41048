/*
 * Ends the program with the line number and text held in the script state, which the passes update
 * before they handle a line.
 */
#include "install/script/script_error.h"

#include <string>

#include "install/script/script_run.h"
#include "install/ui/exits.h"

namespace install {

void ScriptError(ScriptRun& run) {
  const ScriptState& script = run.script;
  FatalExit(run.screen,
            "Script error, line " + std::to_string(script.line_number) + ":\n" + script.current_line);
}

void ScriptErrorAtLine(ScriptRun& run, std::uint32_t line_number) {
  run.script.line_number = line_number;
  ScriptError(run);
}

}  // namespace install
