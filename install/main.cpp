// The install program: one run on an emulated machine built from the host command line.

#include "install/main_sequence.h"
#include "platform/machine/runner.h"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{"install", ""};
  return platform::RunDosProgram(argc, argv, info, install::RunInstall);
}
