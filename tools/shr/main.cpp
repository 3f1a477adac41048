// shr: creates, lists, tests and extracts shrink archives.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/shr/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const shr::Console console{std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0};
  return shr::RunCommandLine(arguments, console);
}
