#pragma once

// The status a program end carries, for tests of code that must end the program.

#include <gtest/gtest.h>

#include "platform/exit.h"

namespace install_test {

// Runs code that must end the program and returns the exit status; a failure when it returns.
template <typename Code>
int ExitStatus(Code code) {
  try {
    code();
  } catch (const platform::ProgramExit& exit) {
    return exit.status;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

}  // namespace install_test
