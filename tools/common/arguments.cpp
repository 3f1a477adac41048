/*
 * Recognises an option by its names and fetches its value from the same argument or the next one.
 */
#include "tools/common/arguments.h"

namespace tools {

std::optional<std::string> Arguments::Value(const std::string& option) {
  // "--name=" gives an empty string, not none.
  if (const auto equals = option.find('='); equals != std::string::npos) return option.substr(equals + 1);
  if (done()) return std::nullopt;
  return Take();
}

bool IsOption(std::string_view argument, std::string_view short_name, std::string_view long_name) {
  if (!short_name.empty() && argument == short_name) return true;
  // Requiring "=" right after the name keeps "--output" from matching "--out".
  return argument == long_name || (argument.starts_with(long_name) && argument.size() > long_name.size() &&
                                   argument[long_name.size()] == '=');
}

}  // namespace tools
