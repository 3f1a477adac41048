#pragma once

// The introduction picture (INTROSCREEN): a PCX picture shown full-screen in the graphics mode
// that fits it, until a key or the seconds have passed, and then the text screen exactly as it
// was (cells, cursor, shape, blinking). Whatever cannot be shown is skipped without a message.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "install/checks/picture_reader.h"
#include "platform/dos/dos.h"
#include "platform/keyboard/keyboard.h"
#include "platform/time/clock.h"
#include "platform/video/video.h"

namespace install {

// What showing the picture uses of the machine; idle lets a moment pass while it waits.
struct PictureDevices {
  platform::video::Video& video;
  platform::dos::Dos& dos;
  platform::keyboard::Keyboard& keyboard;
  platform::time::Clock& clock;
  std::function<void()> idle;
};

// Shows the picture at the DOS path (read from the disk, never from the payload), waits for a key
// (read whole, an extended key with its scan code) or, unless seconds is 0, until that many
// seconds of the time of day have passed (a negative number does not wait), and goes back to the
// text screen. When drawing fails the text screen comes back at once.
void ShowIntroPicture(const PictureDevices& devices, std::string_view path, std::int16_t seconds);

// Opens the file and draws it from the top-left corner, cutting what the mode cannot show; true
// when every line on the screen was drawn. Leaves the graphics mode set once it was set.
bool DrawPicture(platform::video::Video& video, platform::dos::Dos& dos, std::string_view path);
// The same from an open source.
bool DrawPictureFrom(platform::video::Video& video, PictureSource& file);

// Loads the picture's colours for the mode through the video BIOS: the CGA background and palette
// (modes 4, 6); the VGA/MCGA DAC or the EGA palette registers (13-18); the DAC from a 768-byte
// palette (19; a shorter one leaves the mode's own colours). False for any other mode.
bool LoadPicturePalette(platform::video::Video& video, std::span<const std::uint8_t> palette,
                        std::uint8_t mode);

}  // namespace install
