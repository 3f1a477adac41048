/*
 * Connects the machine's screen, keyboard and clock to one terminal. WaitForKey, Sleep and Poll
 * draw, take input and advance the clock, while between them the video's change observer calls
 * LookAtChange, which draws and decodes but leaves the keys in typed_ for the next TakeInput. Draw
 * chooses between the too-small message, the picture and the text screen, and forgets what was
 * sent before when one replaces another. When the input ends, TakeInput throws ProgramExit, which
 * leaves through the waiting call.
 */
#include "platform/frontend/terminal_front_end.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/exit.h"
#include "platform/frontend/picture_renderer.h"

namespace platform::frontend {

namespace {

constexpr std::uint8_t kMessageAttribute = 0x70;
constexpr std::uint32_t kBeepIntervalMs = 100;
// While the program waits, the timer-tick interrupt still has to come as the BIOS tick passes.
constexpr int kTickMs = 55;

std::uint64_t SteadyClockMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(Machine& machine, std::unique_ptr<TerminalPort> terminal, MsClock clock,
                                   std::ostream& diagnostics)
    : machine_(machine),
      terminal_(std::move(terminal)),
      now_ms_(clock ? std::move(clock) : SteadyClockMs),
      diagnostics_(diagnostics) {
  machine_.video().SetChangeObserver([this] { return LookAtChange(); });
}

TerminalFrontEnd::~TerminalFrontEnd() {
  // The observer holds this object's address, so it is taken away before anything is torn down.
  machine_.video().SetChangeObserver({});
  terminal_.reset();  // puts the terminal back
  for (const std::string& line : held_diagnostics_) diagnostics_ << line << '\n';
  diagnostics_.flush();
}

void TerminalFrontEnd::HostDiagnostic(std::string_view line) {
  // The line is a view, so its text is copied; writing it now would spoil the drawn screen.
  held_diagnostics_.emplace_back(line);
}

void TerminalFrontEnd::WaitForKey() {
  while (machine_.keyboard().Empty()) {
    Draw();
    TakeInput(kTickMs);
    machine_.clock().Advance(0);
  }
}

void TerminalFrontEnd::Poll() {
  // A program may poll in a tight loop, so drawing has a limit of once in 30 ms, while input is
  // taken at each call.
  if (now_ms_() - pacer_.last_draw_ms() >= kPollDrawIntervalMs) Draw();
  TakeInput(0);
  machine_.clock().Advance(0);
}

void TerminalFrontEnd::Sleep(std::uint32_t ms) {
  // A fixed deadline makes the time spent drawing count as sleep. With no input, 100 ms become a
  // wait of up to 55 ms and then one for the rest.
  const std::uint64_t deadline = now_ms_() + ms;
  for (std::uint64_t now = now_ms_(); now < deadline; now = now_ms_()) {
    Draw();
    TakeInput(static_cast<int>(std::min<std::uint64_t>(deadline - now, kTickMs)));
    machine_.clock().Advance(0);
  }
}

void TerminalFrontEnd::ProgramEnded(int) {
  Draw();
}

void TerminalFrontEnd::Beep(std::uint32_t) {
  const std::uint64_t now = now_ms_();
  // Beeps less than 100 ms after the last one sent are dropped, and a dropped one does not extend
  // the pause.
  if (now - last_beep_ms_ < kBeepIntervalMs) return;
  last_beep_ms_ = now;
  terminal_->Write("\a");
}

std::uint32_t TerminalFrontEnd::LookAtChange() {
  const std::uint64_t now = now_ms_();
  if (pacer_.DueAt(now)) {
    // Typed bytes are read here without waiting, so that they are decoded near the time they came.
    // Input that has ended is left for TakeInput to report, since the program must not be stopped
    // inside a change of the screen.
    if (!terminal_->input_ended()) {
      if (const std::string bytes = terminal_->Read(0); !bytes.empty()) Decode(bytes, now);
    }
    Draw();
  }
  return pacer_.changes_per_look();
}

void TerminalFrontEnd::Draw() {
  const std::uint64_t now = now_ms_();
  // Noted even if nothing turns out to need sending, so that the pacer and Poll count from this
  // attempt.
  pacer_.Drawn(now);
  if (terminal_->TakeRedrawRequest()) {
    renderer_.Invalidate();
    drawn_picture_.clear();
  }
  const TerminalPort::Size size = terminal_->size();
  if (size.columns < video::kColumns || size.rows < video::kRows) {
    DrawTooSmall(size);
    return;
  }
  // The message has overwritten the terminal, so neither the remembered cells nor the remembered
  // picture hold any more.
  if (too_small_) {
    too_small_ = false;
    renderer_.Invalidate();
    drawn_picture_.clear();
  }
  if (machine_.video().InGraphicsMode()) {
    DrawPicture(size);
    return;
  }
  if (!drawn_picture_.empty()) {
    drawn_picture_.clear();
    renderer_.Invalidate();  // back to the text screen: all of it again
  }
  ScreenImage image = ScreenImage::Of(machine_.video());
  if (!message_.empty() && now >= message_until_ms_) message_.clear();
  // The message goes into the copy and not into the video memory. Once it has expired, the next
  // Render finds the real cells different and restores the row. Short messages are padded with
  // blanks, long ones cut at the last column.
  if (!message_.empty()) {
    const int row = image.rows - 1;
    for (int column = 0; column < image.columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(column);
      image.At(column, row) = {static_cast<std::uint8_t>(at < message_.size() ? message_[at] : ' '),
                               kMessageAttribute};
    }
  }
  if (const std::string bytes = renderer_.Render(image); !bytes.empty()) terminal_->Write(bytes);
}

void TerminalFrontEnd::DrawPicture(TerminalPort::Size size) {
  std::string bytes = RenderPicture(machine_.video().graphics().Image(), size.columns, size.rows);
  // The finished bytes are compared rather than the image, so a picture laid out differently for a
  // new terminal size is sent as well.
  if (bytes == drawn_picture_) return;
  terminal_->Write(bytes);
  drawn_picture_ = std::move(bytes);
}

void TerminalFrontEnd::DrawTooSmall(TerminalPort::Size size) {
  if (too_small_ && size == too_small_size_) return;
  too_small_ = true;
  too_small_size_ = size;
  renderer_.Invalidate();
  // Short lines, so that the whole message shows on a terminal of 40 columns.
  const std::string lines[] = {
      "The DOS screen needs a terminal",
      "of at least 80 x 25 characters;",
      "this one has " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ".",
      "Please make it larger.",
  };
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  // Lines that do not fit below are left out and the others are cut to the width, so the text
  // cannot scroll or run past the edge.
  for (std::size_t row = 0; row < std::size(lines) && static_cast<int>(row) < size.rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    out += lines[row].substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
  }
  terminal_->Write(out);
}

void TerminalFrontEnd::TakeInput(int timeout_ms) {
  std::uint64_t now = now_ms_();
  std::uint64_t wait_ms = static_cast<std::uint64_t>(timeout_ms);
  // The wait is cut short when a held ESC or the message runs out sooner: with 55 ms asked and 20
  // ms left of a message, it lasts at most 20 ms.
  if (const auto pending = decoder_.MsUntilTimeout(now)) wait_ms = std::min<std::uint64_t>(wait_ms, *pending);
  if (!message_.empty()) wait_ms = std::min(wait_ms, message_until_ms_ > now ? message_until_ms_ - now : 0);
  const std::string bytes = terminal_->Read(static_cast<int>(wait_ms));
  // The clock is read again because Read may have waited. Empty input is passed on too, since a
  // held ESC may have timed out meanwhile.
  Decode(bytes, now_ms_());
  for (const keyboard::Key key : std::exchange(typed_, {})) HandleKey(key);
  // Tested last, so that keys that came just before the end are still handled.
  if (terminal_->input_ended()) throw ProgramExit{kKeyScriptExhausted};
}

void TerminalFrontEnd::Decode(const std::string& bytes, std::uint64_t now) {
  const auto take = [&] {
    const std::vector<keyboard::Key> keys = decoder_.TakeKeys(now);
    typed_.insert(typed_.end(), keys.begin(), keys.end());
  };
  // Keys due by now are taken before the new bytes go in; otherwise an ESC that had timed out
  // could join them as the start of a sequence.
  take();
  if (bytes.empty()) return;
  decoder_.Feed(bytes, now);
  take();
}

void TerminalFrontEnd::HandleKey(keyboard::Key key) {
  if (too_small_) return;  // nobody can see what the key would answer
  // This key is used up here and does not reach the program.
  if (key.code() == kDiskChangeKey) {
    ChangeDisks();
    return;
  }
  machine_.keyboard().Push(key);
}

void TerminalFrontEnd::ChangeDisks() {
  dos::Dos& dos = machine_.dos();
  std::string text;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::size_t count = dos.DiskCount(drive);
    if (count < 2) continue;
    dos.InsertNextDisk(drive);
    text += text.empty() ? " " : ", ";
    // CurrentDisk counts from 0 and is read after the change. A drive going from the first to the
    // second of three disks gives " Disk changed: A: disk 2 of 3".
    text += std::string(1, drive) + ": disk " + std::to_string(dos.CurrentDisk(drive) + 1) + " of " +
            std::to_string(count);
    if (const std::string label = dos.DiskLabel(drive); !label.empty()) text += " (" + label + ")";
  }
  message_ = text.empty() ? " No drive has more than one disk" : " Disk changed:" + text;
  message_until_ms_ = now_ms_() + kMessageMs;
}

}  // namespace platform::frontend
