#pragma once

// When to draw a screen that changes while the program works without waiting or looking at the
// keyboard: at a change, once kIntervalMs have passed since the screen was last drawn. A busy
// program changes the screen millions of times a second, so the clock is not read at every
// change: while looks come quickly after one another, each waits for twice as many changes as
// the one before (up to kMaxChangesPerLook); after a slow gap the next change is looked at.

#include <cstdint>

namespace platform::frontend {

class RedrawPacer {
 public:
  static constexpr std::uint32_t kIntervalMs = 50;
  static constexpr std::uint32_t kMaxChangesPerLook = 64;
  // Looks closer together than this tell of changes that come fast.
  static constexpr std::uint32_t kQuickLookMs = 2;

  // A look at a change: true when the screen should be drawn now. Plans the next look.
  bool DueAt(std::uint64_t now_ms);
  // How many changes after this look the next one comes.
  std::uint32_t changes_per_look() const { return changes_per_look_; }
  // The screen was drawn at now_ms, for whatever reason.
  void Drawn(std::uint64_t now_ms) { last_draw_ms_ = now_ms; }
  std::uint64_t last_draw_ms() const { return last_draw_ms_; }

 private:
  std::uint32_t changes_per_look_ = 1;
  std::uint64_t last_look_ms_ = 0;
  std::uint64_t last_draw_ms_ = 0;
};

}  // namespace platform::frontend
