/*
 * Goes through the arguments once, in any order, and rejects the whole command line at the first
 * one it cannot place, an empty one included.
 */
#include "uninstall/program/arguments.h"

namespace uninstall {

std::optional<Arguments> ParseArguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool have_target = false;
  for (const std::string& argument : arguments) {
    if (argument == "/N" || argument == "/n") {
      parsed.list_only = true;
    } else if (argument.empty() || argument[0] == '/' || have_target) {
      return std::nullopt;
    } else {
      parsed.target = argument;
      have_target = true;
    }
  }
  return parsed;
}

}  // namespace uninstall
