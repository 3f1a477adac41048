/*
 * Feeds a progress bar whose text is written to the terminal stream and flushed at once, leaving
 * out operations whose total is under 4 MiB.
 */
#include "tools/mkdist/progress.h"

namespace mkdist {

TerminalProgress::TerminalProgress(std::FILE* terminal)
    : bar_(
          [terminal](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), terminal);
            std::fflush(terminal);
          },
          true, 0) {}

void TerminalProgress::Update(std::string_view what, std::uint64_t done, std::uint64_t total) {
  if (total < kMinimumBytes) return;
  bar_.set_total(total);
  bar_.Update(done, what);
}

}  // namespace mkdist
