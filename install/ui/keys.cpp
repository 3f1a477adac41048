#include "install/ui/keys.h"

#include "install/ui/exits.h"
#include "install/ui/screen.h"
#include "platform/keyboard/keyboard.h"

namespace install {
namespace {

constexpr std::uint8_t kExtendedPrefix = 0x00;
constexpr std::uint8_t kExtendedPrefixE0 = 0xE0;

// The quit question's rectangle, and the background strip repainted under it.
constexpr int kQuitColumn = 23;
constexpr int kQuitRow = 21;
constexpr int kQuitWidth = 36;
constexpr int kQuitHeight = 3;
constexpr int kQuitStripRow = 20;
constexpr int kQuitStripHeight = 5;

bool IsExtendedPrefix(std::uint8_t first) {
  return first == kExtendedPrefix || first == kExtendedPrefixE0;
}

bool AskQuitQuestion(Screen& screen) {
  screen.SaveState();
  PaintBackground(screen, 1, kQuitStripRow, platform::video::kColumns, kQuitStripHeight);
  OpenWindow(screen, FrameStyle::kNone, kQuitColumn, kQuitRow, kQuitWidth, kQuitHeight,
             screen.look().colors.prompt);
  const std::string& question = screen.look().prompts[PromptId::kQuitPrompt];
  WriteAt(screen, (kQuitWidth - static_cast<int>(question.size())) / 2 + 1, 2, question);
  platform::keyboard::Keyboard& keyboard = screen.keyboard();
  const std::uint8_t first = keyboard.ReadChar();
  // An extended key is no answer; its scan code is taken as well, or it would arrive afterwards
  // as a typed character (the Up arrow as an "H" in the destination field).
  if (IsExtendedPrefix(first)) keyboard.ReadChar();
  const char answer = static_cast<char>(first | key::kLowerCaseBit);
  PaintBackground(screen, kQuitColumn, kQuitRow, kQuitWidth, kQuitHeight);
  screen.RestoreState();
  return answer == screen.look().yes_key;
}

}  // namespace

std::uint16_t ReadKey(Screen& screen, Escape escape) {
  screen.set_quit_declined(false);
  platform::keyboard::Keyboard& keyboard = screen.keyboard();
  std::uint16_t code = keyboard.ReadChar();
  if (IsExtendedPrefix(static_cast<std::uint8_t>(code))) {
    code = static_cast<std::uint16_t>(code | keyboard.ReadChar() << 8);
  }
  if (escape == Escape::kReturned || code != key::kEsc) return code;

  screen.set_quit_declined(true);
  if (AskQuitQuestion(screen)) PlainExit(screen);
  return 0;
}

}  // namespace install
