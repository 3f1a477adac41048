// What the terminal front end's drawing during long work costs the program: screen changes made
// with no front end watching (as in headless runs) against the same changes with the terminal
// front end watching (drawing to a terminal that throws the bytes away), and, for scale, one read
// of the steady clock.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/frontend/terminal_front_end.h"
#include "platform/machine/machine.h"

namespace {

using platform::frontend::TerminalFrontEnd;
using platform::frontend::TerminalPort;

class DiscardingTerminal final : public TerminalPort {
 public:
  void Write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
  std::string Read(int) override { return {}; }
  Size size() const override { return {80, 25}; }
  bool TakeRedrawRequest() override { return false; }
  bool input_ended() const override { return false; }
};

// The machine, watched by the terminal front end when watched is set.
struct Bench {
  explicit Bench(bool watched) : machine(platform::MachineConfig{}, platform::time::TimeMode::kReal) {
    if (watched)
      front_end = std::make_unique<TerminalFrontEnd>(machine, std::make_unique<DiscardingTerminal>());
  }
  platform::Machine machine;
  std::unique_ptr<TerminalFrontEnd> front_end;
};

// One cell written into video memory: one change.
void BM_PutCell(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  platform::video::Video& video = bench.machine.video();
  std::uint8_t glyph = 0;
  for (auto _ : state) video.Put(glyph % 80, 12, {++glyph, 0x1F});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutCell)->ArgName("watched")->Arg(0)->Arg(1);

// A line of 40 characters through the text output, as a progress window writes it: 41 changes.
void BM_WriteLine(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  platform::video::TextOutput& text = bench.machine.text();
  const std::string line(40, 'x');
  for (auto _ : state) {
    text.GotoXY(5, 12);
    text.Write(line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteLine)->ArgName("watched")->Arg(0)->Arg(1);

void BM_SteadyClockRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockRead);

}  // namespace
