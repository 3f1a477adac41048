/*
 * Runs nested key loops in which the user changes two drives and then saves or cancels both
 * together. Run draws the screen and hands control down: OptionLoop opens DriveLoop, DriveLoop
 * opens KindLoop for one drive, and KindLoop calls ChooseType or EditParameters. They work on the
 * caller's DriveState array through drives_, so a change is there at once. Only when OptionLoop
 * ends does Run settle the types, copying the working ones to the committed ones or the other way
 * round.
 */
#include "setup/pages/hard_disk_page.h"

#include <string_view>

#include "setup/keys.h"
#include "setup/pages/hard_disk_display.h"
#include "setup/pages/hard_disk_parameter_editor.h"
#include "setup/pages/hard_disk_type_choice.h"
#include "setup/pages/rom_drive_types.h"

namespace setup::pages {

namespace {

constexpr int kOptionLeft = 9, kOptionTop = 2, kOptionRight = 31, kOptionBottom = 5;
constexpr int kOptionColumn = 10, kOptionRow = 3, kOptionWidth = 21;
constexpr std::array<std::string_view, 2> kOptions = {"   Cambia parametri   ", " ** SALVA MODIFICA ** "};
constexpr std::array<std::string_view, 2> kOptionHelp = {
    "|^X| ritorna al menu, |^Y| seleziona opzione, |Invio| cambia parametri",
    "|^X| seleziona opzione, |Invio| seleziona tipo di HDD e i parametri",
};
constexpr std::array<std::string_view, 2> kDriveHelp = {
    "|^X| ritorna al menu, |^Z| seleziona unità, |Invio| cambia lo stato dell'unità 1",
    "|^X| ritorna al menu, |^[| seleziona unità, |Invio| cambia lo stato dell'unità 2",
};
constexpr int kTitleWidth = 34;

constexpr int kKindLeft = 10, kKindTop = 16, kKindRight = 29, kKindBottom = 20;
constexpr int kKindColumn = 11, kKindRow = 17, kKindWidth = 18;
// The value is also the line's offset from kKindRow and its index in kKindHelp, so these have to
// keep one order: kNonStandard, 2, stands on row 17 + 2 = 19.
enum Kind : int { kNone, kTableType, kNonStandard };
constexpr std::array<std::string_view, 3> kKindHelp = {
    "|^X| ritorna al menu, |^Y| seleziona opzione, |Invio| seleziona nessuna unità",
    "|^X^Y| seleziona opzione, |Invio| cambia il tipo dell'unità",
    "|^X| seleziona opzione, |Invio| cambia i parametri dell'unità",
};
constexpr std::string_view kNoTableType = "  Tipo  ***       ";

constexpr int kFrameLeft = 0, kFrameTop = 1, kFrameRight = 79, kFrameBottom = 22;
constexpr int kWorkLeft = 1, kWorkTop = 2, kWorkRight = 78, kWorkBottom = 21;

class Page {
 public:
  Page(HardDiskPageServices services, std::array<DriveState, 2>& drives) : s_(services), drives_(drives) {}

  std::uint8_t Run() {
    Screen& screen = s_.screen;
    screen.HideCursor();
    screen.Clear(kWorkLeft, kWorkTop, kWorkRight, kWorkBottom);
    screen.DrawBox(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, BoxLine::kSingle);
    for (int i = 0; i < 2; ++i) DrawOption(i, kNormal);
    for (int i = 0; i < 2; ++i) DrawDrive(i, BoxLine::kSingle, kNormal);
    // EditParameters writes into working_table field by field, so the tables to return to have to
    // be copied before the first key is read.
    const std::array<DiskParameterTable, 2> tables = {drives_[0].working_table, drives_[1].working_table};
    const bool committed = OptionLoop();
    // One answer settles both drives. If a drive was committed as a table type and a geometry was
    // typed in before the cancel, the type goes back but the typed table stays, and EditParameters
    // starts from it the next time.
    for (std::size_t i = 0; i < drives_.size(); ++i) {
      DriveState& drive = drives_[i];
      if (committed) {
        drive.committed_type = drive.working_type;
        continue;
      }
      drive.working_type = drive.committed_type;
      // A user-defined drive's table is what the save writes: a cancelled edit must not reach it.
      if (drive.committed_type == kUserDefinedType) drive.working_table = tables[i];
    }
    return committed ? 1 : 0;
  }

 private:
  void DrawOption(int i, std::uint8_t attribute) {
    DrawLine(s_.screen, kOptionColumn, kOptionRow + i, kOptionWidth, kOptions[static_cast<std::size_t>(i)],
             attribute);
  }

  void DrawOptionBox(BoxLine line) {
    // After the lines: their texts are a cell wider than the box inside.
    s_.screen.DrawBox(kOptionLeft, kOptionTop, kOptionRight, kOptionBottom, line);
  }

  // Draws from the working type, so calling it after a change or a cancelled edit brings the box
  // and title back in line with the drive. The title goes over the box, in an attribute of its
  // own.
  void DrawDrive(int index, BoxLine line, std::uint8_t title_attribute) {
    const std::uint8_t type = drives_[static_cast<std::size_t>(index)].working_type;
    DrawDriveBox(s_.screen, index, type,
                 TableOfType(s_.memory, drives_[static_cast<std::size_t>(index)].working_table, type), line);
    DrawLine(s_.screen, DriveBoxLeft(index) + 1, kDriveTitleRow, kTitleWidth, DriveTitle(index, type),
             title_attribute);
  }

  static std::string DriveTitle(int index, std::uint8_t type) {
    return std::string(index == 0 ? "  Unità 1: " : "  Unità 2: ") + HardDiskTypeName(type);
  }

  // True when committed.
  bool OptionLoop() {
    int option = 0;
    while (true) {
      DrawOption(option, kSelected);
      DrawOptionBox(BoxLine::kDouble);
      HardDiskHelpLine(s_.screen, kOptionHelp[static_cast<std::size_t>(option)]);
      const std::uint16_t key = GetKey(s_.keyboard);
      if (key == kKeyEscape || (key == kKeyUp && option == 0)) return false;
      if (key == kKeyUp || key == kKeyDown) {
        DrawOption(option, kNormal);
        option = key == kKeyUp ? 0 : 1;
      } else if (key == kKeyEnter) {
        if (option == 1) return true;
        DrawOption(option, kNormal);
        DrawOptionBox(BoxLine::kSingle);
        // Only the first line gets here, so the arrow belongs on kOptionRow itself. The box stays
        // single while the drives have the keys; the next pass makes it double again.
        MarkLine(s_.screen, kOptionColumn, kOptionRow);
        DriveLoop();
      }
    }
  }

  void DriveLoop() {
    int index = 0;
    while (true) {
      // Both drives are redrawn on each pass, the other one first (for index 1 that is 1 - 1 = 0).
      // A move therefore only has to set index, and a type changed in KindLoop shows without a
      // further call.
      DrawDrive(1 - index, BoxLine::kSingle, kNormal);
      DrawDrive(index, BoxLine::kDouble, kSelected);
      HardDiskHelpLine(s_.screen, kDriveHelp[static_cast<std::size_t>(index)]);
      const std::uint16_t key = GetKey(s_.keyboard);
      if (key == kKeyEscape || key == kKeyUp) {
        DrawDrive(index, BoxLine::kSingle, kNormal);
        return;
      }
      if (key == kKeyLeft) index = 0;
      if (key == kKeyRight) index = 1;
      if (key == kKeyEnter) {
        DrawDrive(index, BoxLine::kSingle, kNormal);
        MarkLine(s_.screen, DriveBoxLeft(index) + 1, kDriveTitleRow);
        KindLoop(index);
        s_.screen.Clear(kKindLeft, kKindTop, kKindRight, kKindBottom);
      }
    }
  }

  void DrawKind(int kind, std::uint8_t working_type, std::uint8_t attribute) {
    std::string text;
    if (kind == kNone) text = HardDiskTypeName(0);
    if (kind == kTableType) text = IsTableType(working_type) ? HardDiskTypeName(working_type) : kNoTableType;
    if (kind == kNonStandard) text = HardDiskTypeName(kUserDefinedType);
    DrawLine(s_.screen, kKindColumn, kKindRow + kind, kKindWidth, text, attribute);
  }

  // The drive's type changes only on Enter: "no drive" is stored here, the other two kinds by
  // ChooseType and EditParameters once they accept. Esc, or Up on the first line, leaves the type
  // alone.
  void KindLoop(int index) {
    DriveState& drive = drives_[static_cast<std::size_t>(index)];
    int kind = drive.working_type == 0                  ? kNone
               : drive.working_type == kUserDefinedType ? kNonStandard
                                                        : kTableType;
    for (int k = kNone; k <= kNonStandard; ++k) DrawKind(k, drive.working_type, kNormal);
    while (true) {
      s_.screen.DrawBox(kKindLeft, kKindTop, kKindRight, kKindBottom, BoxLine::kDouble);
      DrawKind(kind, drive.working_type, kSelected);
      HardDiskHelpLine(s_.screen, kKindHelp[static_cast<std::size_t>(kind)]);
      const std::uint16_t key = GetKey(s_.keyboard);
      if (key == kKeyEscape || (key == kKeyUp && kind == kNone)) return;
      // Up on the first line has already returned and Down on the last one falls through to be
      // ignored, so kind stays within 0 to 2, the range of kKindHelp.
      if (key == kKeyUp || (key == kKeyDown && kind < kNonStandard)) {
        DrawKind(kind, drive.working_type, kNormal);
        kind += key == kKeyUp ? -1 : 1;
        continue;
      }
      if (key != kKeyEnter) continue;
      if (kind == kNone) {
        // Put aside before the type is overwritten, so that ChooseType can start from it later. A
        // user-defined drive keeps the type remembered earlier.
        if (IsTableType(drive.working_type)) drive.remembered_type = drive.working_type;
        drive.working_type = 0;
        return;
      }
      s_.screen.DrawBox(kKindLeft, kKindTop, kKindRight, kKindBottom, BoxLine::kSingle);
      DrawKind(kind, drive.working_type, kNormal);
      MarkLine(s_.screen, kKindColumn, kKindRow + kind);
      const bool accepted =
          kind == kTableType ? ChooseType(s_, index, drive).has_value() : EditParameters(s_, index, drive);
      if (accepted) {
        DrawKind(kTableType, drive.working_type, kNormal);
        return;
      }
      // The type box or the editor has drawn this drive's box with its own choice. After a cancel
      // it is drawn again from the working type, and the arrow has to follow because the title is
      // printed anew.
      DrawDrive(index, BoxLine::kSingle, kNormal);
      MarkLine(s_.screen, DriveBoxLeft(index) + 1, kDriveTitleRow);
    }
  }

  HardDiskPageServices s_;
  std::array<DriveState, 2>& drives_;
};

}  // namespace

std::uint8_t HardDiskPage(HardDiskPageServices services, std::array<DriveState, 2>& drives) {
  return Page(services, drives).Run();
}

}  // namespace setup::pages
