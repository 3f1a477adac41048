/*
 * Draws progress in place on one terminal line by writing text between two carriage returns.
 * Update builds the line with Render, pads it to the full width and passes it to the output
 * function, then keeps the label and the time so that a call soon after with the same label can
 * return early. Clear blanks the line and marks it as not shown, so the next Update draws without
 * waiting.
 */
#include "tools/common/progress_bar.h"

#include <algorithm>

#include "tools/common/escaped_text.h"

namespace tools {

namespace {

constexpr std::size_t kTerminalWidth = 79;
constexpr std::size_t kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar(Output output, bool enabled, std::uint64_t total)
    : output_(std::move(output)), enabled_(enabled), total_(total) {}

ProgressBar::ProgressBar(std::ostream& terminal, bool enabled, std::uint64_t total)
    : ProgressBar([&terminal](std::string_view text) { terminal << text << std::flush; }, enabled, total) {}

std::string ProgressBar::Render(std::uint64_t done, std::uint64_t total, std::string_view label,
                                std::size_t width) {
  // A total of 0 counts as finished (1 of 1), which also avoids a division by zero below.
  const std::uint64_t shown = total == 0 ? 1 : std::min(done, total);
  const std::uint64_t whole = total == 0 ? 1 : total;
  // Integer division rounds down: 50 of 200 fills 50 * 30 / 200 = 7 cells and gives 25%.
  const auto filled = static_cast<std::size_t>(shown * kBarWidth / whole);
  const auto percent = static_cast<unsigned>(shown * 100 / whole);
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
  const std::string number = std::to_string(percent);
  line += std::string(3 - std::min<std::size_t>(3, number.size()), ' ') + number + "% ";
  // The label is a name from an archive or distribution: it must not drive the terminal.
  if (line.size() < width) line += Escaped(label).substr(0, width - line.size());
  return line;
}

void ProgressBar::Update(std::uint64_t done, std::string_view label) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && label == last_label_ && now - last_draw_ < kRedrawInterval) return;
  const std::string line = Render(done, total_, label, kTerminalWidth);
  // The spaces cover what a longer earlier line left behind.
  output_("\r" + line + std::string(kTerminalWidth - std::min(kTerminalWidth, line.size()), ' ') + "\r");
  shown_ = true;
  last_label_ = label;
  last_draw_ = now;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  output_("\r" + std::string(kTerminalWidth, ' ') + "\r");
  shown_ = false;
}

}  // namespace tools
