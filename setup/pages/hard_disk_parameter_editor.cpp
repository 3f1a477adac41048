/*
 * Edits the five numbers of a drive's geometry on one entry line, while the drive's box above
 * shows them all. Each pass of EditParameters redraws the current field and reads one key, which
 * moves between fields, starts an entry through TypedEntry, or passes the field with Enter.
 * StoreField writes each finished entry straight into the drive's working table, so there is
 * nothing to copy at the end; only the change of type waits until the last field is passed.
 */
#include "setup/pages/hard_disk_parameter_editor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "setup/keys.h"
#include "setup/pages/hard_disk_display.h"
#include "setup/pages/hard_disk_entry.h"
#include "setup/pages/rom_drive_types.h"

namespace setup::pages {

namespace {

constexpr int kBoxLeft = 32, kBoxTop = 18, kBoxRight = 67, kBoxBottom = 20;
constexpr int kLineColumn = 33, kLineRow = 19, kLineWidth = 34;
constexpr int kEntryColumn = 59;
constexpr std::uint16_t kNoPrecompensation = 0xFFFF;
constexpr unsigned kLargestByte = 255;
constexpr std::string_view kNone = "nullo";

enum Field : int { kCylinders, kHeads, kSectors, kPrecompensation, kLandingZone };

constexpr std::array<std::string_view, kParameterFields> kHelp = {
    "|^X| retorna al menu, |^Y| seleziona opzione, |Invio| numero dei cilindri",
    "|^X^Y| seleziona opzione, |Invio| numero di testine",
    "|^X^Y| seleziona opzione, |Invio| numero di settori",
    "|^X^Y| seleziona opzione, |Invio| cilindro di precompensazione",
    "|^X| seleziona opzione, |Invio| zona di atterraggio",
};

// Clamps instead of cutting off the high byte: 300 becomes 255, not 44.
std::uint8_t ByteOf(std::uint16_t value) {
  return static_cast<std::uint8_t>(std::min<unsigned>(value, kLargestByte));
}

// Compares only the first five characters, ignoring case: "NULLO" and "nullox" match, "null" is
// too short. The length test also keeps std::equal from reading past the end of typed.
bool SaysNone(std::string_view typed) {
  if (typed.size() < kNone.size()) return false;
  return std::equal(kNone.begin(), kNone.end(), typed.begin(), [](char expected, char c) {
    return std::tolower(static_cast<unsigned char>(c)) == expected;
  });
}

void DrawBoxLine(Screen& screen, int index, const DiskParameterTable& table, int line,
                 std::uint8_t attribute) {
  DrawLine(screen, DriveBoxLeft(index) + 1, ParameterRow(line), kLineWidth, ParameterLine(table, line),
           attribute);
}

}  // namespace

void StoreField(DiskParameterTable& table, int field, std::string_view typed, bool negative) {
  if (typed.empty()) return;
  std::uint16_t value = TypedNumber(typed);
  // The negation comes before ByteOf, so a minus sign usually ends at the byte limit for heads and
  // sectors: -16 becomes 65520 and is stored as 255, while for cylinders 65520 itself is stored.
  if (negative) value = static_cast<std::uint16_t>(-value);
  switch (field) {
    case kCylinders:
      table.cylinders = value;
      break;
    case kHeads:
      table.heads = ByteOf(value);
      break;
    case kSectors:
      table.sectors = ByteOf(value);
      break;
    case kPrecompensation:
      table.precompensation = SaysNone(typed) ? kNoPrecompensation : value;
      break;
    default:
      table.landing_zone = value;
      break;
  }
}

bool EditParameters(HardDiskPageServices& services, int index, DriveState& drive) {
  Screen& screen = services.screen;
  DiskParameterTable& table = drive.working_table;
  screen.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, BoxLine::kDouble);
  DrawDriveBox(screen, index, kUserDefinedType, table, BoxLine::kSingle);
  MarkLine(screen, DriveBoxLeft(index) + 1, kDriveTitleRow);
  int field = kCylinders;
  bool negative = false;
  bool accepted = false;
  // The old field has to be redrawn in the normal attribute before field changes, since field
  // selects the line. A minus sign counts only for the field it was typed in, so it is dropped
  // here.
  const auto move_to = [&](int next) {
    DrawBoxLine(screen, index, table, field, kNormal);
    field = next;
    negative = false;
  };
  while (true) {
    DrawLine(screen, kLineColumn, kLineRow, kLineWidth, ParameterLine(table, field), kSelected);
    DrawBoxLine(screen, index, table, field, kSelected);
    HardDiskHelpLine(screen, kHelp[static_cast<std::size_t>(field)]);
    // The line above was printed whole and covers the sign, so the sign is put back on each pass;
    // the digits then start one cell further right.
    if (negative) DrawLine(screen, kEntryColumn, kLineRow, 1, "-", kSelected);
    const int entry_column = kEntryColumn + (negative ? 1 : 0);
    ShowEntryCursor(screen, entry_column, kLineRow);
    const std::uint16_t key = GetKey(services.keyboard);
    if (key == kKeyEscape || (key == kKeyUp && field == kCylinders)) break;
    std::string typed;
    if (key == kKeyUp) {
      move_to(field - 1);
      continue;
    }
    if (key == kKeyDown) {
      if (field < kLandingZone) move_to(field + 1);
      continue;
    }
    if (key == '-') {
      negative = true;
      continue;
    }
    const bool digit = key >= '0' && key <= '9';
    if (digit || key == 'N' || key == 'n') {
      const std::optional<std::string> entry =
          TypedEntry(services, entry_column, kLineRow, static_cast<char>(key),
                     digit ? EntryKind::kDigits : EntryKind::kText);
      if (!entry) continue;
      typed = *entry;
    } else if (key != kKeyEnter) {
      continue;
    }
    // Enter without an entry arrives with typed empty: StoreField keeps the old value and the
    // editor goes on. Five times Enter from the first field thus accepts the geometry unchanged,
    // whereas Down stops at the landing zone and never accepts.
    StoreField(table, field, typed, negative);
    DrawBoxLine(screen, index, table, kCapacityLine, kNormal);
    if (field == kLandingZone) {
      accepted = true;
      break;
    }
    move_to(field + 1);
  }
  DrawBoxLine(screen, index, table, field, kNormal);
  screen.HideCursor();
  screen.Clear(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
  // Type 0 and the user-defined type are not remembered, as ChooseType could not start from them.
  if (accepted) {
    if (drive.working_type != 0 && drive.working_type != kUserDefinedType)
      drive.remembered_type = drive.working_type;
    drive.working_type = kUserDefinedType;
  }
  return accepted;
}

}  // namespace setup::pages
