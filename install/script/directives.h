#pragma once

// ExecuteDirective carries out one script line in the directive and the deferred pass: it keeps
// an open text block, runs the IF state machine, and otherwise applies the line's keyword to the
// settings, the text blocks and groups or the entry list. Every error in a line ends the program
// through ScriptError with the line's number and text.

#include "install/script/tokens.h"

namespace install {

struct ScriptRun;

// line: one script line as read (it is split in place).
void ExecuteDirective(ScriptRun& run, ScriptLine& line);

}  // namespace install
