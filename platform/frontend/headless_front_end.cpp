/*
 * Feeds the machine from a queue of script items while time advances only through the program's
 * own calls. WaitForKey, Poll and Sleep first apply the disk changes at the front of the queue,
 * then type a key or move the clock. Wherever an item is removed, Consumed must follow: it notes
 * the machine time at which the queue ran dry, and the idle limit is measured from there.
 */
#include "platform/frontend/headless_front_end.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/exit.h"
#include "platform/frontend/png_writer.h"

namespace platform::frontend {

HeadlessFrontEnd::HeadlessFrontEnd(Machine& machine, std::vector<ScriptItem> script, std::ostream* frames,
                                   FrameAttributes attributes, std::ostream& warnings,
                                   std::string pictures_path)
    : machine_(machine),
      script_(script.begin(), script.end()),
      frames_(frames),
      attributes_(attributes),
      warnings_(warnings),
      pictures_path_(std::move(pictures_path)) {}

void HeadlessFrontEnd::WaitForKey() {
  for (;;) {
    ChangeDisks();
    if (script_.empty()) EndExhausted();
    if (const auto* wait = std::get_if<ScriptWait>(&script_.front())) {
      machine_.clock().Advance(wait->ms);
      script_.pop_front();
      Consumed();
      continue;
    }
    TypeNextKey();
    return;
  }
}

void HeadlessFrontEnd::Poll() {
  ChangeDisks();
  // A key still unread ends the poll here: no time passes and no second key is typed on top of it.
  if (!machine_.keyboard().Empty()) return;
  if (!script_.empty() && std::holds_alternative<keyboard::Key>(script_.front())) {
    TypeNextKey();
    return;
  }
  LetTimePass(kPollMs);
}

void HeadlessFrontEnd::HostDiagnostic(std::string_view line) {
  warnings_ << line << '\n' << std::flush;
}

void HeadlessFrontEnd::Sleep(std::uint32_t ms) {
  ChangeDisks();
  LetTimePass(ms);
}

void HeadlessFrontEnd::ProgramEnded(int status) {
  WriteFrame("exit " + std::to_string(status));
}

// Applies changes until a key, a wait or the end of the script is in front. A change that is
// refused is removed as well, otherwise the loop would never end.
void HeadlessFrontEnd::ChangeDisks() {
  while (!script_.empty()) {
    dos::Dos& dos = machine_.dos();
    if (const auto* swap = std::get_if<ScriptSwap>(&script_.front())) {
      if (dos.DiskCount(swap->drive) == 0) {
        warnings_ << "key script: <swap " << swap->drive << "> names no drive of the machine\n";
      } else {
        dos.InsertNextDisk(swap->drive);
      }
    } else if (const auto* disk = std::get_if<ScriptDisk>(&script_.front())) {
      if (disk->disk > dos.DiskCount(disk->drive)) {
        warnings_ << "key script: <disk " << disk->drive << ' ' << disk->disk
                  << "> names no disk of the machine\n";
      } else {
        // The script counts disks from 1 and InsertDisk from 0. ParseBracket refuses disk 0, so
        // the subtraction cannot wrap.
        dos.InsertDisk(disk->drive, disk->disk - 1);
      }
    } else {
      return;
    }
    script_.pop_front();
    Consumed();
  }
}

// The clock moves by the full ms first, then the waits are charged for it. With waits of 30 and 50
// and ms = 40, the first is used up and the second keeps 40. A key in front stops the charging,
// but the time has passed all the same.
void HeadlessFrontEnd::LetTimePass(std::uint32_t ms) {
  machine_.clock().Advance(ms);
  while (ms > 0 && !script_.empty()) {
    auto* wait = std::get_if<ScriptWait>(&script_.front());
    if (wait == nullptr) break;
    const std::uint32_t used = std::min(ms, wait->ms);
    wait->ms -= used;
    ms -= used;
    if (wait->ms == 0) {
      script_.pop_front();
      Consumed();
      ChangeDisks();
    }
  }
  CheckIdleLimit();
}

// The frame is taken before the push, so it shows the screen this key answers. The item in front
// must be a key, which both callers make sure of, or std::get throws.
void HeadlessFrontEnd::TypeNextKey() {
  WriteFrame("key");
  machine_.keyboard().Push(std::get<keyboard::Key>(script_.front()));
  script_.pop_front();
  Consumed();
}

void HeadlessFrontEnd::EndExhausted() {
  WriteFrame("key");
  script_exhausted_ = true;
  throw ProgramExit{kKeyScriptExhausted};
}

void HeadlessFrontEnd::CheckIdleLimit() {
  if (script_.empty() && machine_.clock().ElapsedMs() - script_ended_ms_ >= kIdleLimitMs) EndExhausted();
}

void HeadlessFrontEnd::Consumed() {
  if (script_.empty()) script_ended_ms_ = machine_.clock().ElapsedMs();
}

void HeadlessFrontEnd::WriteFrame(std::string_view event) {
  // Without a frame stream the counter stands still and no pictures are written either, even when
  // pictures_path_ is set.
  if (frames_ == nullptr) return;
  const ScreenImage image = ScreenImage::Of(machine_.video());
  frontend::WriteFrame(*frames_, ++frame_number_, event, image, attributes_);
  if (!image.picture || pictures_path_.empty()) return;
  const std::string path = pictures_path_ + "." + std::to_string(frame_number_) + ".png";
  if (!WritePng(path, *image.picture)) warnings_ << "cannot write the picture " << path << '\n';
}

}  // namespace platform::frontend
