// The install scripts mkdist floppies lays disks out by come from authors, in any state: every
// input gives steps whose lines lie within the script and whose file names hold no directory.
#include <cstdint>
#include <string_view>

#include "tools/mkdist/script_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 1;
  for (const char c : script) lines += c == '\n' ? 1 : 0;
  for (const mkdist::ScriptStep& step : mkdist::ReadScriptSteps(script)) {
    if (step.line == 0 || step.line > lines) __builtin_trap();
    if (step.name.find('\\') != std::string_view::npos) __builtin_trap();
  }
  return 0;
}
