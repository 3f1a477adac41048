/*
 * Looks that come quickly double the gap, 1, 2, 4 and so on up to 64 changes, and a slow one
 * resets it to 1; the caller reports draws through Drawn.
 */
#include "platform/frontend/redraw_pacer.h"

#include <algorithm>

namespace platform::frontend {

bool RedrawPacer::DueAt(std::uint64_t now_ms) {
  const bool quick = now_ms - last_look_ms_ < kQuickLookMs;
  changes_per_look_ = quick ? std::min(changes_per_look_ * 2, kMaxChangesPerLook) : 1;
  last_look_ms_ = now_ms;
  return now_ms - last_draw_ms_ >= kIntervalMs;
}

}  // namespace platform::frontend
