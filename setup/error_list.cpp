/*
 * Lists the problems flagged in the CMOS image and, if the user agrees, replaces the affected
 * settings by defaults. ErrorList condenses the flags into one Problems value, which decides the
 * lines shown and whether a question or a plain wait for Esc follows. ApplyDefaults then works on
 * the image area by area, taking values from constants, detection or the hard-disk module. It
 * writes no CMOS register itself: the write flags it sets mark the areas for the later save.
 */
#include "setup/error_list.h"

#include <string_view>

#include "setup/cmos_access.h"
#include "setup/detection.h"
#include "setup/help_line.h"
#include "setup/keys.h"

namespace setup {

namespace {

constexpr int kBoxLeft = 15;
constexpr int kBoxTop = 4;
constexpr int kBoxInnerWidth = 47;
constexpr int kBoxInnerHeight = 14;
// The border adds one cell on each side, so the box spans columns 15 to 63 and rows 4 to 19, and
// the question stands on the last inner row.
constexpr int kBoxRight = kBoxLeft + kBoxInnerWidth + 1;
constexpr int kBoxBottom = kBoxTop + kBoxInnerHeight + 1;
constexpr int kTextColumn = 18;
constexpr int kTitleRow = 6;
constexpr int kTitleWidth = 45;
// Seven lines at most fill rows 7 to 13, well above the question.
constexpr int kFirstLineRow = 7;
constexpr int kQuestionRow = 18;

constexpr std::string_view kTitle = "     !!!! Errore(i) rilevati !!!!!";
constexpr std::string_view kQuestion = "Configura i valori di default ?";

struct Problems {
  bool time, hard_disk_init, memory, configuration, checksum, power, hard_disk;
};

Problems ProblemsOf(const CmosImage& image) {
  const auto any = [](const auto& flags) {
    for (const auto flag : flags) {
      if (flag != 0) return true;
    }
    return false;
  };
  // The values are matched to the fields by position, so this order must follow the declaration of
  // Problems. Flags are compared with 0 because a set flag is -1.
  return {image.time_invalid_time != 0 || image.time_invalid_date != 0,
          image.hard_disk_init_failed != 0,
          image.memory_size_wrong != 0,
          any(image.configuration_invalid),
          any(image.checksum_bad),
          image.clock_lost_power != 0,
          image.hard_disk_status != kHardDiskGood};
}

void ShowLines(Screen& screen, const Problems& problems) {
  const struct {
    bool shown;
    std::string_view text;
  } kLines[] = {
      {problems.time, "Ora non corretta"},
      {problems.hard_disk_init, "Inizializzazione HDD e/o HDC fallita"},
      {problems.memory, "Memoria non corretta, correzione apportata"},
      {problems.configuration, "Configurazione non corretta"},
      {problems.checksum, "Checksum non corretto"},
      {problems.power, "Real-time non alimentato"},
      {problems.hard_disk, "HDD non corretto"},
  };
  int row = kFirstLineRow;
  for (const auto& line : kLines) {
    if (!line.shown) continue;
    // The 2 covers the diamond and the blank before the text.
    const int width = 2 + TextWidth(line.text);
    // The row advances only for lines shown, so the list has no gaps.
    screen.SetCursorPos(kTextColumn, row++);
    screen.PaintCells(width, kBright);
    screen.PrintChar(kDiamond);
    screen.Print(" ");
    screen.Print(line.text);
  }
}

void ShowChoices(Screen& screen, bool yes) {
  // "(   /   )" follows the question and a blank; the gaps hold the two choices.
  const int open = kTextColumn + TextWidth(kQuestion) + 1;
  // With the question 31 cells wide, the opening bracket is at column 50, S fills 51 to 53, the
  // slash is at 54 and N fills 55 to 57. The blanks in ErrorList's bracket text must match these
  // offsets.
  screen.DrawField(open + 1, kQuestionRow, 3, " S ", yes ? kSelected : kBright);
  screen.DrawField(open + 5, kQuestionRow, 3, " N ", yes ? kBright : kSelected);
}

void ShowQuestionHelp(Screen& screen, bool yes) {
  // The row is emptied first because the text for no is shorter than that for yes.
  screen.FillCells(0, kHelpRow, 79, ' ', kNormal);
  // The arrow shows the key that leads to the other choice.
  screen.FillCells(0, kHelpRow, 1, yes ? kArrowRight : kArrowLeft, kBright);
  screen.SetCursorPos(2, kHelpRow);
  screen.Print("seleziona opzione,");
  PrintKeyName(screen, "Invio");
  // On yes, Enter applies the defaults and Esc leaves; on no, Enter itself leaves, so the closing
  // words then belong to it.
  if (yes) {
    screen.Print("configura valore di default,");
    PrintKeyName(screen, "Esc");
  }
  screen.Print("uscita dal menu");
}

}  // namespace

void ErrorList(CmosImage& image, Screen& screen, platform::keyboard::Keyboard& keyboard,
               const DefaultSources& sources) {
  const Problems problems = ProblemsOf(image);
  if (!problems.time && !problems.hard_disk_init && !problems.memory && !problems.configuration &&
      !problems.checksum && !problems.power && !problems.hard_disk) {
    return;
  }
  screen.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, BoxLine::kDouble);
  screen.SetCursorPos(kTextColumn, kTitleRow);
  screen.PaintCells(kTitleWidth, kBlinkingBright);
  screen.Print(kTitle);
  ShowLines(screen, problems);
  // Time, power or memory size problems alone bring no question. Once it is asked for another
  // reason, yes also covers the memory settings.
  if (problems.hard_disk_init || problems.configuration || problems.checksum || problems.hard_disk) {
    screen.SetCursorPos(kTextColumn, kQuestionRow);
    screen.Print(kQuestion);
    screen.Print(" (   /   )");
    // Yes is preselected, so Enter pressed at once applies the defaults.
    bool yes = true;
    while (true) {
      ShowChoices(screen, yes);
      ShowQuestionHelp(screen, yes);
      const std::uint16_t key = GetKey(keyboard);
      // The digits 4 and 6 act as the left and right arrows of the numeric keypad. An unlisted key
      // only redraws the choices.
      if (key == 'S' || key == 's' || key == '4' || key == kKeyLeft) {
        yes = true;
      } else if (key == 'N' || key == 'n' || key == '6' || key == kKeyRight) {
        yes = false;
      } else if (key == kKeyEnter) {
        if (yes) {
          ApplyDefaults(image, sources);
          // ApplyDefaults does not treat an invalid sector as a reason of its own, so the area is
          // marked for saving here; the status stays as it is.
          if (image.hard_disk_status == kHardDiskSectorInvalid) image.write[kHardDiskArea] = 1;
        }
        // Enter on no, like Esc, leaves the flags and settings untouched.
        break;
      } else if (key == kKeyEscape) {
        break;
      }
    }
  } else {
    screen.FillCells(0, kHelpRow, 79, ' ', kNormal);
    screen.SetCursorPos(0, kHelpRow);
    PrintAttributed(screen, "Esc", kBright);
    screen.Print(" uscita dal menu");
    while (GetKey(keyboard) != kKeyEscape) {
    }
  }
  screen.Clear(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
}

void ApplyDefaults(CmosImage& image, const DefaultSources& sources) {
  // Each area is tested on its own flags, so sound settings keep their values. Fast boot, shadow
  // and speed have only a checksum flag to test.
  if (image.checksum_bad[kFastBootArea] != 0) {
    image.slots[kFastBootEntry][0] = 1;
    image.write[kFastBootArea] = 1;
    image.checksum_bad[kFastBootArea] = 0;
  }
  if (image.checksum_bad[kShadowArea] != 0) {
    image.slots[kShadowEntry][0] = 0;
    image.slots[kShadowEntry][1] = 0;
    image.write[kShadowArea] = 1;
    image.checksum_bad[kShadowArea] = 0;
  }
  if (image.checksum_bad[kAutoSpeedArea] != 0) {
    image.slots[kAutoSpeedEntry][0] = 0;
    image.write[kAutoSpeedArea] = 1;
    image.checksum_bad[kAutoSpeedArea] = 0;
  }
  // Any one of four signs is enough, and all are settled together, since the module's defaults
  // cover the whole area.
  if (image.hard_disk_init_failed != 0 || image.hard_disk_status == kHardDiskTypeMismatch ||
      image.checksum_bad[kHardDiskArea] != 0 || image.configuration_invalid[kHardDiskArea] != 0) {
    image.write[kHardDiskArea] = 1;
    sources.hard_disk(HardDiskOperation::kDefaults);
    image.hard_disk_init_failed = 0;
    // Only a type mismatch is settled by new defaults; an invalid sector or unsupported status
    // remains for later readers.
    if (image.hard_disk_status == kHardDiskTypeMismatch) image.hard_disk_status = kHardDiskGood;
    image.checksum_bad[kHardDiskArea] = 0;
    image.configuration_invalid[kHardDiskArea] = 0;
  }
  if (image.memory_size_wrong != 0 || image.checksum_bad[kMemoryArea] != 0) {
    image.write[kMemoryArea] = 1;
    // The found size lies in 30h and 31h, outside the checksummed range, so a bad checksum does
    // not speak against it. Low 00h and high 0Ch give 0C00h, or 3072 KB.
    image.extended_memory_kb = static_cast<std::uint16_t>(CmosRead(sources.ports, kRegFoundMemoryLow) |
                                                          CmosRead(sources.ports, kRegFoundMemoryHigh) << 8);
    image.base_memory_kb = 640;
    image.memory_size_wrong = 0;
    image.checksum_bad[kMemoryArea] = 0;
  }
  if (image.checksum_bad[kDisketteArea] != 0 || image.configuration_invalid[kDisketteArea] != 0) {
    // Taken before the flags are cleared, and the same for both drives: with a bad checksum
    // DefaultDiskette must not fall back on the CMOS nibble. With only the configuration flag set,
    // it may.
    const bool checksum_bad = image.checksum_bad[kDisketteArea] != 0;
    for (int drive = 0; drive < 2; ++drive) {
      image.slots[kDisketteEntry][drive] =
          DefaultDiskette(drive, sources.memory, sources.disks, sources.ports, checksum_bad);
    }
    image.write[kDisketteArea] = 1;
    image.checksum_bad[kDisketteArea] = 0;
    image.configuration_invalid[kDisketteArea] = 0;
  }
  if (image.checksum_bad[kDisplayArea] != 0 || image.configuration_invalid[kDisplayArea] != 0) {
    image.slots[kMonitorEntry][0] = DefaultDisplay(sources.memory);
    image.write[kDisplayArea] = 1;
    image.checksum_bad[kDisplayArea] = 0;
    image.configuration_invalid[kDisplayArea] = 0;
  }
  if (image.checksum_bad[kCoprocessorArea] != 0 || image.configuration_invalid[kCoprocessorArea] != 0) {
    // This takes the BIOS equipment bit and does not probe the coprocessor as CoprocessorPresent
    // does.
    image.coprocessor_present = DefaultCoprocessor(sources.memory);
    image.write[kCoprocessorArea] = 1;
    image.checksum_bad[kCoprocessorArea] = 0;
    image.configuration_invalid[kCoprocessorArea] = 0;
  }
}

}  // namespace setup
