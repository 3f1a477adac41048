/*
 * Queues typed keys and hands them out either whole or as the DOS byte stream, where an extended
 * key takes two reads. Front ends fill the queue through Push, and the readers call the front end
 * for more. The second byte of a split key waits in pending_scan_, which ReadKey and PeekKey do
 * not look at.
 */
#include "platform/keyboard/keyboard.h"

#include "platform/exit.h"
#include "platform/frontend/front_end.h"

namespace platform::keyboard {

namespace {

// Keys of the enhanced keyboard's extra cursor block come with E0h; a typed character E0h (alpha)
// has scan code 0.
bool IsExtended(Key key) {
  return key.ascii == 0x00 || (key.ascii == 0xE0 && key.scan != 0);
}

}  // namespace

void Keyboard::SetFrontEnd(FrontEnd* front_end) {
  front_end_ = front_end;
}

void Keyboard::Push(Key key) {
  buffer_.push_back(key);
}
bool Keyboard::Empty() const {
  return buffer_.empty();
}

void Keyboard::Clear() {
  buffer_.clear();
  // Without this the next ReadChar would return the second half of a key already discarded.
  pending_scan_.reset();
}

Key Keyboard::ReadKey() {
  // A loop, because WaitForKey may return without having pushed a key.
  while (buffer_.empty()) {
    if (front_end_ == nullptr) throw ProgramExit{kKeyScriptExhausted};
    front_end_->WaitForKey();
  }
  const Key key = buffer_.front();
  buffer_.pop_front();
  return key;
}

std::optional<Key> Keyboard::PeekKey() {
  if (front_end_ != nullptr) front_end_->Poll();
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front();
}

std::uint8_t Keyboard::ReadChar() {
  if (pending_scan_) {
    const std::uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  const Key key = ReadKey();
  if (!IsExtended(key)) return key.ascii;
  // F1 (ASCII 00h, scan code 3Bh) reads as 00h now and 3Bh on the next call.
  pending_scan_ = key.scan;
  return 0x00;
}

bool Keyboard::CharAvailable() {
  return pending_scan_.has_value() || PeekKey().has_value();
}

}  // namespace platform::keyboard
