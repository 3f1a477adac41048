#pragma once

// The beep and the short waits of the dialogs. All waits watch the BIOS tick and idle the machine
// between looks, so they take the same time on every processor and never burn the host's CPU.

#include <cstdint>

namespace install {

class Screen;

// A short tone of about 2.6 kHz on the PC speaker (timer channel 2 and port 61h).
void Beep(Screen& screen);
// The pause between two flashes of a prompt, about a quarter of a second.
void Pause(Screen& screen);
// Waits until the BIOS tick count has advanced by milliseconds * 182 / 10000 ticks (18.2 ticks per
// second); ends also when the count passes midnight and starts again from 0.
void WaitMilliseconds(Screen& screen, std::uint32_t milliseconds);

}  // namespace install
