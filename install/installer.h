#pragma once

// One run of the installer: the machine it runs on and every record of the run, created at start
// and passed to the code that needs it (no globals, so tests can run many installations in one
// process). Each record is defined by the folder that owns it; this aggregate is built here, at the
// top of the installer, and no subfolder includes it.

#include <cstdint>

#include "install/edits/install_log.h"
#include "install/files/file_state.h"
#include "install/files/files_run.h"
#include "install/payload.h"
#include "install/payload_sources.h"
#include "install/script/script_run.h"
#include "install/script/script_state.h"
#include "install/script/settings.h"
#include "install/script/startup_state.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"
#include "platform/machine/machine.h"

namespace install {

struct Installer {
  explicit Installer(platform::Machine& machine_in);
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  platform::Machine& machine;
  StartupState startup;
  PayloadState payload;
  InstallSettings settings;
  ScriptState script;
  Exits exits;
  Screen screen;
  ProgressState progress;
  // Free bytes of the destination drive, for the disk-space check.
  std::uint32_t destination_free_bytes = 0;
  InstallLog log;
  FileInstallState files;
  // What the script's passes and the installation pass reach, over the records above.
  ScriptRun script_run;
  PayloadSources sources;
  FilesRun files_run;
};

}  // namespace install
