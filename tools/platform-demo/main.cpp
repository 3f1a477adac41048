/*
 * Hands RunDemo to the platform's DOS runner and returns its exit status.
 */
#include "platform/machine/runner.h"
#include "tools/platform-demo/demo.h"

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, {"platform-demo", "DEMO.EXE"}, platform_demo::RunDemo);
}
