#pragma once

// Screen state saved around temporary windows, the quit-declined flag and the progress display.

namespace install {

struct UiState {};

}  // namespace install
