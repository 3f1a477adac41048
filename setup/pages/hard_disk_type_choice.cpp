/*
 * Lets the user step through the ROM's drive types and pick one for a drive. ChooseType keeps the
 * shown type in a local variable, redraws box, number and help from it on each pass, and hands
 * movement keys to MovedType, which looks for an existing type through the exists callback. The
 * drive itself is written only after the loop, so a cancel leaves it untouched.
 */
#include "setup/pages/hard_disk_type_choice.h"

#include <algorithm>

#include "setup/keys.h"
#include "setup/pages/hard_disk_display.h"
#include "setup/pages/hard_disk_entry.h"
#include "setup/pages/rom_drive_types.h"

namespace setup::pages {

namespace {

constexpr std::uint16_t kKeyHome = 0x4700;
constexpr std::uint16_t kKeyEnd = 0x4F00;
constexpr int kTypeStep = 10;
// Searches upward stop below the last type; the last one is reached from above only.
constexpr int kHighestSearched = kLastTableType - 1;

constexpr int kBoxLeft = 32, kBoxTop = 17, kBoxRight = 52, kBoxBottom = 19;
constexpr int kLineColumn = 33, kLineRow = 18, kLineWidth = 19;
constexpr int kNumberColumn = 41;

// The nearest existing type at or below n, or fallback when there is none.
std::uint8_t AtOrBelow(int n, std::uint8_t fallback, const std::function<bool(int)>& exists) {
  for (int type = n; type >= 1; --type) {
    if (exists(type)) return static_cast<std::uint8_t>(type);
  }
  return fallback;
}

// The first existing type from n up to the highest searched, else the nearest at or below n.
std::uint8_t FromUpward(int n, std::uint8_t fallback, const std::function<bool(int)>& exists) {
  for (int type = n; type <= kHighestSearched; ++type) {
    if (exists(type)) return static_cast<std::uint8_t>(type);
  }
  return AtOrBelow(n, fallback, exists);
}

std::string_view TypeHelp(std::uint8_t type) {
  if (type == 1) return "|^X| ritorna al menu, |^Y| seleziona opzione, |Invio| cambia il tipo dell'unità";
  if (type >= kLastTableType) return "|^X| seleziona opzione, |Invio| cambia il tipo dell'unità";
  return "|^X^Y| seleziona opzione, |Invio| cambia il tipo dell'unità";
}

}  // namespace

std::uint8_t MovedType(std::uint8_t current, std::uint16_t key, const std::function<bool(int)>& exists) {
  switch (key) {
    case kKeyUp:
      return AtOrBelow(current - 1, current, exists);
    case kKeyDown:
      return current >= kLastTableType ? current : FromUpward(current + 1, current, exists);
    case kKeyPageUp:
      // From 8, 8 - 10 is below 1 and gives type 1, without asking exists; from 25 the search
      // starts at 15 and goes down over gaps.
      return current - kTypeStep < 1 ? 1 : AtOrBelow(current - kTypeStep, current, exists);
    case kKeyPageDown:
      return FromUpward(std::min(current + kTypeStep, int{kLastTableType}), current, exists);
    case kKeyHome:
      return 1;
    case kKeyEnd:
      return AtOrBelow(kLastTableType, current, exists);
    default:
      return current;
  }
}

std::optional<std::uint8_t> ChooseType(HardDiskPageServices& services, int index, DriveState& drive) {
  Screen& screen = services.screen;
  const auto exists = [&services](int type) { return RomTypeExists(services.memory, type); };
  // A drive without a table type opens on the one it had before, if that was remembered, else on
  // type 1.
  std::uint8_t type = IsTableType(drive.working_type)      ? drive.working_type
                      : IsTableType(drive.remembered_type) ? drive.remembered_type
                                                           : 1;
  screen.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, BoxLine::kDouble);
  std::optional<std::uint8_t> chosen;
  while (true) {
    DrawDriveBox(screen, index, type, RomDriveType(services.memory, type), BoxLine::kSingle);
    MarkLine(screen, DriveBoxLeft(index) + 1, kDriveTitleRow);
    DrawLine(screen, kLineColumn, kLineRow, kLineWidth, HardDiskTypeName(type), kSelected);
    HardDiskHelpLine(screen, TypeHelp(type));
    ShowEntryCursor(screen, kNumberColumn, kLineRow);
    const std::uint16_t key = GetKey(services.keyboard);
    if (key == kKeyEscape || (key == kKeyUp && type == 1)) break;
    if (key == kKeyEnter) {
      chosen = type;
      break;
    }
    if (key >= '0' && key <= '9') {
      const std::optional<std::string> typed =
          TypedEntry(services, kNumberColumn, kLineRow, static_cast<char>(key), EntryKind::kDigits);
      // The number is checked before it is narrowed to a byte: 260 would otherwise turn into type
      // 4. A number the ROM does not have is dropped and the shown type stays; one it has is taken
      // at once, without a further Enter.
      if (typed && exists(TypedNumber(*typed))) {
        chosen = static_cast<std::uint8_t>(TypedNumber(*typed));
        break;
      }
      continue;
    }
    type = MovedType(type, key, exists);
  }
  screen.HideCursor();
  screen.Clear(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
  // Both are set, so the choice can be offered again after the drive has been switched to another
  // kind.
  if (chosen) drive.working_type = drive.remembered_type = *chosen;
  return chosen;
}

}  // namespace setup::pages
