#pragma once

// The three passes over the script. The scan pass counts the entries, checks that every block is
// closed, applies the prompt texts and the yes/no keys and records the IF blocks that depend on
// choices not made yet; the directive pass carries out every line; the deferred pass replays the
// recorded blocks after the group selection and the ASK questions.

#include <cstddef>
#include <functional>
#include <string>

namespace install {

struct ScriptRun;

// Where the script's lines come from; the run opens it among the installation sources.
class ScriptFile {
 public:
  virtual ~ScriptFile() = default;
  // The next line of at most size - 1 characters into line (a longer line comes in pieces), its
  // line feed kept; false at the end. The caller's string is reused, so that reading thousands of
  // lines allocates nothing per line. A read that fails on a disk error is offered again to the user.
  virtual bool ReadLine(std::string& line, std::size_t size) = 0;
  // Back to the first line, for the second pass.
  virtual void Rewind() = 0;
};

// Runs the scan and the directive pass over the script, from a fresh script state. A fault in the
// script ends the program through ScriptError.
void RunScriptPasses(ScriptRun& run, ScriptFile& script_file);

// Replays the recorded IF blocks in the order of recording. After each block that leaves the exit
// message filled, exit_check is called (it shows the message and ends the program).
void RunDeferredPass(ScriptRun& run, const std::function<void()>& exit_check);

}  // namespace install
