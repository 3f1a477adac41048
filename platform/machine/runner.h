#pragma once

// Runs a DOS program on an emulated machine from a host command line. Host options come first,
// start with "--" and end at the first other argument or a lone "--"; the rest are the program's
// DOS arguments:
//   --profile FILE, --set KEY=VALUE, --drive X=DIR (repeat for more disks in X:), --label X=TEXT,
//   --read-only X, --program DOSPATH, --keys FILE, --screens FILE, --screens-attrs.
// Without a machine option the embedded default machine serves. --keys (or a standard input that
// is not a terminal) chooses the headless front end; otherwise the terminal front end runs.
// docs/headless.md and docs/machine.md hold the contract.

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace platform {

// argv[0] is the DOS path of the program file, then the DOS arguments.
using DosProgram = std::function<int(Machine& machine, const std::vector<std::string>& argv)>;

struct ProgramInfo {
  std::string name;  // "install", for messages and --help
  // The DOS name the running binary has on drive A: when --program is not given; empty: the
  // host file name of the binary, upper-cased.
  std::string default_dos_name;
};

// The whole run: parse options, build the machine and the front end, run the program, catch
// ProgramExit, write the final frame, restore the terminal. Returns the exit status (2 and a
// message on standard error for bad host options).
int RunDosProgram(int argc, char** argv, const ProgramInfo& info, const DosProgram& program);
int RunDosProgram(const std::vector<std::string>& host_args, const ProgramInfo& info,
                  const DosProgram& program);

}  // namespace platform
