/*
 * Ends the program by throwing platform::ProgramExit after restoring the screen, and keeps the
 * list of clean-ups that PlainExit, and FatalExit once the interface is active, run first, newest
 * before oldest.
 */
#include "install/ui/exits.h"

#include <algorithm>
#include <string>

#include "install/ui/dialogs.h"
#include "install/ui/screen.h"
#include "platform/exit.h"

namespace install {
namespace {

constexpr int kAbnormalEnd = 1;

}  // namespace

std::size_t Exits::Register(Cleanup cleanup) {
  cleanups_.push_back({next_id_, std::move(cleanup)});
  return next_id_++;
}

// Numbers are not reused, so removing an entry that has already run does nothing.
void Exits::Unregister(std::size_t id) {
  std::erase_if(cleanups_, [id](const Entry& entry) { return entry.id == id; });
}

void Exits::RunCleanups() {
  // Taken out first, so a clean-up that ends the program again does not run twice.
  std::vector<Entry> pending = std::move(cleanups_);
  cleanups_.clear();
  for (auto entry = pending.rbegin(); entry != pending.rend(); ++entry) entry->cleanup();
}

void FatalExit(Screen& screen, std::string_view message) {
  Exits& exits = screen.exits();
  const bool interface_active = exits.interface_active();
  if (interface_active) {
    exits.RunCleanups();
    MessageBox(screen, message, MessageKind::kQuit);
  }
  // The message box needs the screen still up and so comes before this; printing comes after it,
  // so that restoring cannot wipe the message.
  exits.RestoreScreen();
  if (!interface_active) exits.Print("\n" + std::string(message) + "\n");
  throw platform::ProgramExit{kAbnormalEnd};
}

void PlainExit(Screen& screen) {
  Exits& exits = screen.exits();
  exits.RunCleanups();
  exits.RestoreScreen();
  throw platform::ProgramExit{kAbnormalEnd};
}

}  // namespace install
