// Machine profiles are TOML from users; leading lines "--set KEY=VALUE" are applied as the option
// would be. Any input must end in a configuration or one error.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<std::string, std::string>> sets;
  constexpr std::string_view kSet = "--set ";
  while (text.substr(0, kSet.size()) == kSet) {
    const std::size_t end = text.find('\n');
    const std::string_view option =
        text.substr(kSet.size(), end == std::string_view::npos ? end : end - kSet.size());
    const std::size_t equals = option.find('=');
    if (equals != std::string_view::npos && equals > 0) {
      sets.emplace_back(std::string(option.substr(0, equals)), std::string(option.substr(equals + 1)));
    }
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  const platform::machine::ProfileResult result =
      platform::machine::ParseProfile(text, "fuzz.toml", "fuzz.toml", sets);
  if (result.error.empty()) {
    for (const auto& drive : result.profile.config.drives) {
      if (drive.disks.empty() || drive.letter < 'A' || drive.letter > 'Z') __builtin_trap();
    }
  }
  return 0;
}
