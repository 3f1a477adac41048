#pragma once

// One run of the installer: the machine it runs on and every record of the run, created at start
// and passed to the code that needs it (no globals, so tests can run many installations in one
// process). Each record is defined by the folder that owns it.

#include "install/edits/install_log.h"
#include "install/files/file_state.h"
#include "install/payload.h"
#include "install/script/script_state.h"
#include "install/script/settings.h"
#include "install/startup_state.h"
#include "install/ui/ui_state.h"
#include "platform/machine/machine.h"

namespace install {

struct Installer {
  explicit Installer(platform::Machine& machine_in) : machine(machine_in) {}
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  platform::Machine& machine;
  StartupState startup;
  PayloadState payload;
  InstallSettings settings;
  ScriptState script;
  UiState ui;
  InstallLog log;
  FileInstallState files;
};

}  // namespace install
