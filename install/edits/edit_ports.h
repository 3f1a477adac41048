#pragma once

// What the edits of files reach besides DOS, handed in by the run: the script's variables, the
// install log, the destination directory, and the few screen pieces they use.

#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace install {

struct EditPorts {
  platform::dos::Dos& dos;
  // SubstituteVariables on a text.
  std::function<void(std::string& text)> substitute;
  // Appends one install-log record (nothing happens when the log is off).
  std::function<void(std::string_view record)> log;
  // DEFAULTDIR, without a trailing backslash: relative names are taken to be in it.
  std::string default_dir;
  // Tells the user something went wrong and waits for a key.
  std::function<void(std::string_view message)> tell;
  // Creates a directory path with its missing parents, logging each; false when it cannot.
  std::function<bool(std::string_view path)> make_directory;
};

// A name that is neither "\..." nor "X:...": DEFAULTDIR + "\" + name.
std::string InDefaultDir(const EditPorts& ports, std::string_view name);

}  // namespace install
