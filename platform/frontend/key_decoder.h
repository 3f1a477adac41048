#pragma once

// Turns the bytes a terminal sends into BIOS keys: the CSI ("ESC [") and SS3 ("ESC O") forms of
// xterm, tmux and the Linux console with their modifier parameters, UTF-8 text as CP437, Alt and a
// key as ESC and that key. A lone ESC could begin a sequence, so it becomes the Esc key only when
// no further byte has come for kEscTimeoutMs. Time is passed in, so that tests decide it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/keyboard.h"

namespace platform::frontend {

class KeyDecoder {
 public:
  static constexpr std::uint32_t kEscTimeoutMs = 50;

  // Bytes read from the terminal at now_ms.
  void Feed(std::string_view bytes, std::uint64_t now_ms);
  // The keys complete at now_ms; unknown sequences are dropped whole.
  std::vector<keyboard::Key> TakeKeys(std::uint64_t now_ms);
  // How long until held bytes are resolved by the timeout; none when nothing is held.
  std::optional<std::uint32_t> MsUntilTimeout(std::uint64_t now_ms) const;

 private:
  std::string pending_;
  std::uint64_t last_input_ms_ = 0;
};

}  // namespace platform::frontend
