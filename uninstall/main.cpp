// The removal program: one run on an emulated machine built from the host command line.

#include "platform/machine/runner.h"
#include "uninstall/program/run_uninstall.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"uninstall", ""};
  return platform::RunDosProgram(argc, argv, info, uninstall::RunUninstall);
}
