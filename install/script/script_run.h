#pragma once

// What reading and carrying out the script reaches: the screen (a script error, the LOCATE
// message), the machine that the conditions test, the start-up's facts that the variables show,
// and the records the passes fill (the settings, the script state, the FILE entries).

#include <vector>

#include "install/script/file_entry.h"
#include "install/script/script_state.h"
#include "install/script/settings.h"
#include "install/script/startup_state.h"
#include "install/ui/screen.h"

namespace platform::dos {
class Dos;
}
namespace platform::hardware {
class Hardware;
}
namespace platform::video {
class Video;
}

namespace install {

struct ScriptRun {
  Screen& screen;
  platform::dos::Dos& dos;
  platform::video::Video& video;
  platform::hardware::Hardware& hardware;
  const StartupState& startup;
  InstallSettings& settings;
  ScriptState& script;
  // The FILE and INSERTDISK entries in script order, and whether a FILE line carried COMPRESSED or
  // SELF-EXTRACT (progress then counts entries).
  std::vector<FileEntry>& entries;
  bool& compressed_present;
};

}  // namespace install
