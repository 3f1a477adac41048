#include "install/ui/keys.h"

#include "install/installer.h"
#include "install/ui/exits.h"
#include "install/ui/screen.h"
#include "install/ui/screen_state.h"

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

bool AskQuitQuestion(Installer& installer) {
  SaveScreenState(installer);
  PaintBackground(installer, 1, kQuitStripRow, platform::video::kColumns, kQuitStripHeight);
  OpenWindow(installer, FrameStyle::kNone, kQuitColumn, kQuitRow, kQuitWidth, kQuitHeight,
             installer.settings.colors.prompt);
  const std::string& question = installer.settings.prompts[PromptId::kQuitPrompt];
  WriteAt(installer, (kQuitWidth - static_cast<int>(question.size())) / 2 + 1, 2, question);
  const char answer = static_cast<char>(installer.machine.keyboard().ReadChar() | key::kLowerCaseBit);
  PaintBackground(installer, kQuitColumn, kQuitRow, kQuitWidth, kQuitHeight);
  RestoreScreenState(installer);
  return answer == installer.settings.yes_key;
}

}  // namespace

std::uint16_t ReadKey(Installer& installer, Escape escape) {
  installer.ui.quit_declined = false;
  platform::keyboard::Keyboard& keyboard = installer.machine.keyboard();
  std::uint16_t code = keyboard.ReadChar();
  if (code == kExtendedPrefix || code == kExtendedPrefixE0) {
    code = static_cast<std::uint16_t>(code | keyboard.ReadChar() << 8);
  }
  if (escape == Escape::kReturned || code != key::kEsc) return code;

  installer.ui.quit_declined = true;
  if (AskQuitQuestion(installer)) PlainExit(installer);
  return 0;
}

}  // namespace install
