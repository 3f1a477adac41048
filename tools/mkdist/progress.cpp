#include "tools/mkdist/progress.h"

namespace mkdist {

void TerminalProgress::Update(std::string_view what, std::uint64_t done, std::uint64_t total) {
  if (total < kMinimumBytes) return;
  const int percent = static_cast<int>(done * 100 / total);
  if (percent == shown_percent_ && what == shown_what_) return;
  shown_percent_ = percent;
  shown_what_ = std::string(what);
  std::fprintf(terminal_, "\r\033[Kmkdist: %s %3d%% (%llu of %llu MB)", shown_what_.c_str(), percent,
               static_cast<unsigned long long>(done >> 20), static_cast<unsigned long long>(total >> 20));
  std::fflush(terminal_);
  line_open_ = true;
}

void TerminalProgress::Finish() {
  if (line_open_) std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  line_open_ = false;
  shown_percent_ = -1;
  shown_what_.clear();
}

}  // namespace mkdist
