// Key scripts come from users and outside tests: any bytes must parse into items or one error.
#include <cstdint>
#include <string_view>

#include "platform/frontend/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::frontend;
  const KeyScript script = ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.error.empty() && !script.items.empty()) __builtin_trap();
  for (const ScriptItem& item : script.items) {
    if (const auto* disk = std::get_if<ScriptDisk>(&item); disk != nullptr && disk->disk == 0)
      __builtin_trap();
    if (const auto* swap = std::get_if<ScriptSwap>(&item);
        swap != nullptr && (swap->drive < 'A' || swap->drive > 'Z')) {
      __builtin_trap();
    }
  }
  return 0;
}
