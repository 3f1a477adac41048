#pragma once

// Progress of long copies: shown on a terminal as one line that is rewritten, silent otherwise.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/common/progress_bar.h"

namespace mkdist {

class Progress {
 public:
  virtual ~Progress() = default;
  // what is being done ("writing SAMPLE.SHR"); done and total in bytes of the whole operation.
  virtual void Update(std::string_view what, std::uint64_t done, std::uint64_t total) = 0;
  virtual void Finish() = 0;
};

class SilentProgress final : public Progress {
 public:
  void Update(std::string_view, std::uint64_t, std::uint64_t) override {}
  void Finish() override {}
};

// Shows the tools' progress bar on terminal (a stream on a terminal device) for operations of at
// least kMinimumBytes.
class TerminalProgress final : public Progress {
 public:
  static constexpr std::uint64_t kMinimumBytes = 4u << 20;
  explicit TerminalProgress(std::FILE* terminal);
  void Update(std::string_view what, std::uint64_t done, std::uint64_t total) override;
  void Finish() override { bar_.Clear(); }

 private:
  tools::ProgressBar bar_;
};

}  // namespace mkdist
