#pragma once

// A one-line progress bar on the terminal: drawn only when enabled (the output is a terminal),
// redrawn at most ten times a second unless the label changes, erased before other output and at
// the end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace tools {

class ProgressBar {
 public:
  // Takes the text to put on the terminal, and shows it at once.
  using Output = std::function<void(std::string_view text)>;

  ProgressBar(Output output, bool enabled, std::uint64_t total);
  ProgressBar(std::ostream& terminal, bool enabled, std::uint64_t total);
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void set_total(std::uint64_t total) { total_ = total; }
  void Update(std::uint64_t done, std::string_view label);
  // Erases the bar, so that a message can be written; the next Update draws it again.
  void Clear();

  // The line drawn for `done` of `total`, without the carriage return: a bar, the percentage and
  // as much of the label as fits in `width` columns.
  static std::string Render(std::uint64_t done, std::uint64_t total, std::string_view label,
                            std::size_t width);

 private:
  Output output_;
  bool enabled_;
  std::uint64_t total_;
  bool shown_ = false;
  std::string last_label_;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace tools
