/*
 * Each refusal opens its own window, writes its message over two lines and passes to one shared
 * ending, which waits for a key and quits.
 */
#include "install/checks/refusals.h"

#include <string>

#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/keys.h"
#include "install/ui/screen.h"

namespace install {
namespace {

[[noreturn]] void WaitAndQuit(Screen& screen) {
  ShowBottomLine(screen, screen.look().prompts[PromptId::kPressKeyQuitPrompt]);
  ReadKey(screen, Escape::kReturned);
  PlainExit(screen);
}

}  // namespace

void ProcessorRefusal(Screen& screen, std::uint16_t min_cpu) {
  OpenWindow(screen, FrameStyle::kSingle, 16, 10, 50, 6, screen.look().colors.window);
  // The number follows "80" directly: 386 gives "80386" and 88 gives "8088".
  const std::string message = screen.look().prompts[PromptId::kCpuPrompt] + " 80" + std::to_string(min_cpu);
  // The text width is the window's less 4: 50 - 4 here, 58 - 4 below.
  WriteTwoLines(screen, 2, 2, message, 46);
  WaitAndQuit(screen);
}

void DiskSpaceRefusal(Screen& screen) {
  OpenWindow(screen, FrameStyle::kSingle, 12, 10, 58, 6, screen.look().colors.window);
  WriteTwoLines(screen, 3, 2, screen.look().prompts[PromptId::kNoSpacePrompt], 54);
  WaitAndQuit(screen);
}

}  // namespace install
