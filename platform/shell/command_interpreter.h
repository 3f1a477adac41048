#pragma once

// The command interpreter that COMSPEC names (COMSPEC /c LINE). Built-ins: cls, type FILE, echo.
// Any other command runs only when the machine maps its name to a host program, started without a
// shell, with DOS paths of mounted drives in its arguments translated to host paths; its standard
// output and standard error come back through DOS function 40h on handles 1 and 2 (so console
// hooks see them; LF line ends become CR LF). Anything else prints "Bad command or file name" and
// fails. A DOS script can never run an arbitrary host program, and no host shell ever sees its
// words.
//
// Arguments of a mapped program: the tail is split into words at blanks (a double-quoted part
// stays one word); a word found in the option map (case ignored) is replaced (an empty
// replacement drops it); a word with a drive letter or a backslash, or naming an existing DOS file,
// becomes the host path of a mounted drive; anything else is passed as it is. The program runs in
// the host folder of DOS's current directory, with standard input from the null device.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {
class Dos;
}
namespace platform::cpu {
class InterruptTable;
}

namespace platform::shell {

// A DOS command name ("pkunzip", case ignored) mapped to a host program.
struct HostProgram {
  std::string executable;                 // host path or a name looked up in the host's PATH
  std::vector<std::string> leading_args;  // put before the DOS arguments
  // DOS option words (case ignored) translated to host arguments ("-o" -> "-o"; "-d" -> "" drops
  // the word); an option word not in the map is passed on unchanged.
  std::map<std::string, std::string> option_map;
};

class CommandInterpreter {
 public:
  CommandInterpreter(dos::Dos& dos, cpu::InterruptTable& interrupts);

  void MapProgram(std::string dos_name, HostProgram program);

  // Runs "COMSPEC /c line" and returns its exit status (0 for a successful built-in, 1 for a bad
  // command or a built-in that failed, the host program's status otherwise: 128 + the signal
  // number when a signal ended it).
  int Run(std::string_view line);

 private:
  enum class EchoForm : std::uint8_t { kWord, kDot };  // "echo text" or "echo.text"

  void Print(std::string_view text);
  int Cls();
  int Type(std::string_view argument);
  int Echo(std::string_view text, EchoForm form);
  std::string TranslateArgument(const std::string& word) const;
  char DriveOf(std::string_view word) const;
  int RunMapped(const HostProgram& program, std::string_view tail);

  dos::Dos& dos_;
  cpu::InterruptTable& interrupts_;
  std::map<std::string, HostProgram> programs_;  // upper-case DOS names
};

}  // namespace platform::shell
