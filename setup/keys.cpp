/*
 * Turns a keystroke into the one code the menu loops compare.
 */
#include "setup/keys.h"

namespace setup {

std::uint16_t GetKey(platform::keyboard::Keyboard& keyboard) {
  const platform::keyboard::Key key = keyboard.ReadKey();
  // With character code 0 the scan code moves to the high byte: scan 48h becomes 4800h, kKeyUp.
  return key.ascii != 0 ? key.ascii : static_cast<std::uint16_t>(key.scan << 8);
}

std::uint16_t MenuKey(std::uint16_t key) {
  switch (key) {
    case '8':
      return kKeyUp;
    case '2':
      return kKeyDown;
    case '4':
      return kKeyLeft;
    case '6':
      return kKeyRight;
    case '9':
      return kKeyPageUp;
    case '3':
      return kKeyPageDown;
    default:
      return key;
  }
}

}  // namespace setup
