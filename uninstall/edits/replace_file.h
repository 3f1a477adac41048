#pragma once

// Puts a temporary file of a folder in place of another file of the same folder in one step, so
// that the file is always either the old one or the new one, whatever moment the run ends at.

#include <string_view>

#include "platform/dos/dos.h"

namespace uninstall {

// The temporary takes the target's name; the old target is gone. On failure both stay as they were.
platform::dos::Error ReplaceFile(platform::dos::Dos& dos, std::string_view temporary,
                                 std::string_view target);

}  // namespace uninstall
