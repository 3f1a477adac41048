#pragma once

// The three passes over the script. The scan pass counts the entries, checks that every block is
// closed, applies the prompt texts and the yes/no keys and records the IF blocks that depend on
// choices not made yet; the directive pass carries out every line; the deferred pass replays the
// recorded blocks after the group selection and the ASK questions.

#include <functional>
#include <string_view>

namespace install {

struct Installer;

// Runs the scan and the directive pass over the script (opened with OpenSource of its SourcePath).
// 0 when the script was read and applied, -1 when it cannot be opened. A fault in the script ends
// the program through ScriptError.
int ReadScript(Installer& installer, std::string_view script_path);

// Replays the recorded IF blocks in the order of recording. After each block that leaves the exit
// message filled, exit_check is called (it shows the message and ends the program).
void RunDeferredPass(Installer& installer, const std::function<void(Installer&)>& exit_check);

}  // namespace install
