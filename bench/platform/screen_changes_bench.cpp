// What the terminal front end's drawing during long work costs the program: screen changes made
// with no front end watching (as in headless runs) against the same changes with the terminal
// front end watching (drawing to a terminal that throws the bytes away); one drawing; and, for
// scale, one read of the steady clock.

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
// The line is new each time, so that the front end's drawings (every 50 ms) have cells to send.
void BM_WriteLine(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  platform::video::TextOutput& text = bench.machine.text();
  std::string line(40, ' ');
  std::uint32_t count = 0;
  for (auto _ : state) {
    const std::string number = std::to_string(++count);
    line.replace(0, number.size(), number);
    text.GotoXY(5, 12);
    text.Write(line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteLine)->ArgName("watched")->Arg(0)->Arg(1);

// One drawing of a screen on which a line changed, as the front end makes it at most every 50 ms
// during long work.
void BM_DrawingOfAChangedLine(benchmark::State& state) {
  platform::Machine machine(platform::MachineConfig{}, platform::time::TimeMode::kReal);
  std::uint64_t now_ms = 0;
  TerminalFrontEnd front_end(machine, std::make_unique<DiscardingTerminal>(), [&now_ms] { return now_ms; });
  platform::video::TextOutput& text = machine.text();
  std::uint32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    text.GotoXY(5, 12);
    text.Write(std::to_string(++count) + std::string(30, '.'));
    now_ms += TerminalFrontEnd::kPollDrawIntervalMs;
    state.ResumeTiming();
    front_end.Poll();
  }
}
BENCHMARK(BM_DrawingOfAChangedLine);

void BM_SteadyClockRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockRead);

}  // namespace
