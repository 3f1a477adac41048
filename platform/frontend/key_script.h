#pragma once

// The key scripts of headless runs (docs/headless.md): "<Name>" types a named key, "<lt>" a
// literal '<', "<wait N>" lets N milliseconds of emulated time pass, "<swap A>" inserts the next
// disk of drive A:, "<disk A N>" its disk N (1-based). Every other character is typed as itself;
// line breaks are ignored and a line whose first character is '#' is a comment. The text is UTF-8;
// a byte that begins no valid UTF-8 sequence is typed as that CP437 byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard/keyboard.h"

namespace platform::frontend {

struct ScriptWait {
  std::uint32_t ms = 0;
  friend bool operator==(const ScriptWait&, const ScriptWait&) = default;
};
struct ScriptSwap {
  char drive = 'A';
  friend bool operator==(const ScriptSwap&, const ScriptSwap&) = default;
};
struct ScriptDisk {
  char drive = 'A';
  std::size_t disk = 1;  // 1-based
  friend bool operator==(const ScriptDisk&, const ScriptDisk&) = default;
};
using ScriptItem = std::variant<keyboard::Key, ScriptWait, ScriptSwap, ScriptDisk>;

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the whole text was understood: "line 3: unknown key <Entr>"
};

KeyScript ParseKeyScript(std::string_view text);

}  // namespace platform::frontend
