#pragma once

// What the installation pass reaches: the screen and its progress window, the install log and the
// exits, the machine it installs on (DOS, the text output and keyboard that the disk-error window
// and the console hooks use, the interrupt vectors the hooks take, the memory size, the command
// interpreter), what the script set, and the installation sources.

#include <functional>
#include <string_view>

#include "install/edits/install_log.h"
#include "install/files/file_state.h"
#include "install/files/source_file.h"
#include "install/script/script_run.h"
#include "install/script/script_state.h"
#include "install/script/settings.h"
#include "install/script/startup_state.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"

namespace platform::cpu {
class InterruptTable;
}
namespace platform::dos {
class Dos;
}
namespace platform::hardware {
class Hardware;
}
namespace platform::keyboard {
class Keyboard;
}
namespace platform::video {
class TextOutput;
}

namespace install {

struct FilesRun {
  Screen& screen;
  ProgressState& progress;
  InstallLog& log;
  Exits& exits;
  platform::dos::Dos& dos;
  platform::video::TextOutput& text;
  platform::keyboard::Keyboard& keyboard;
  platform::cpu::InterruptTable& interrupts;
  const platform::hardware::Hardware& hardware;
  // C library system(): the line through the command interpreter; its status.
  std::function<int(std::string_view line)> system;
  ScriptRun& script_run;  // the variables substituted in names and commands
  const InstallSettings& settings;
  const ScriptState& script;
  const StartupState& startup;
  FileInstallState& files;
  Sources& sources;
};

}  // namespace install
