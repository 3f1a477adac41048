/*
 * Takes setup from the machine checks to the main menu and back to DOS. A refused machine gets a
 * message and nothing more; an accepted one has its settings loaded into one CmosImage, which the
 * menu reaches through the references in MenuContext. The Ctrl-Break handler, the video mode and
 * the display page are saved before they change and put back once the menu returns.
 */
#include "setup/startup.h"

#include "platform/dos/dos.h"
#include "setup/keys.h"
#include "setup/rom_addresses.h"
#include "setup/settings.h"

namespace setup {

namespace {

// Bit 0 of the machine status word, set in virtual 8086 mode as well as in protected mode, so one
// test covers both.
constexpr std::uint16_t kProtectionEnable = 0x0001;

constexpr std::uint8_t kCtrlBreakVector = 0x23;
constexpr std::uint8_t kTextMode = 2;

constexpr int kMessageColumn = 7;
constexpr int kMessageRow = 10;
constexpr int kKeyPromptColumn = 17;
constexpr std::string_view kKeyPrompt = "PREMERE UN TASTO PER USCIRE ";
constexpr std::string_view kTitleText = "SETUP Utility";
constexpr std::string_view kMakerNotice = "(C) Mirda Computer";
constexpr int kMakerNoticeColumn = 60;

void Refuse(platform::Machine& machine, Screen& screen, MachineCheck check) {
  machine.System("cls");
  screen.SetCursorPos(kMessageColumn, kMessageRow);
  switch (check) {
    case MachineCheck::kWrongMachine:
      screen.Print("IL PROGRAMMA NON E' DESIGNATO PER QUESTO SISTEMA");
      screen.SetCursorPos(kKeyPromptColumn, kMessageRow + 1);
      screen.Print(kKeyPrompt);
      break;
    case MachineCheck::kWrongRomVersion:
      // This message shares its line with the prompt: 31 + 2 + 28 characters from column 7 stay
      // inside 80 columns, while either of the others would run past the edge.
      screen.MiniPrintf("%s, %s", {std::string_view("VERRSIONE ROM BIOS NON CORRETTA"), kKeyPrompt});
      break;
    case MachineCheck::kProtectedMode:
      screen.Print("ESECUZIONE IMPOSSIBILE IN MODO PROTETTO/VIRTUALE 8086");
      screen.SetCursorPos(kKeyPromptColumn, kMessageRow + 1);
      screen.Print(kKeyPrompt);
      break;
    case MachineCheck::kPassed:
      break;
  }
  GetKey(machine.keyboard());
  machine.System("cls");
}

bool TitleFileExists(platform::dos::Dos& dos) {
  // Attribute 0 leaves out hidden files, system files and directories. The name has no path, so
  // DOS looks in the current directory, as the type command does.
  return dos.FindFirst("setup.ver", 0).ok();
}

void ShowTitle(platform::Machine& machine, Screen& screen) {
  screen.FillCells(0, 0, 80, ' ', kBright);
  if (TitleFileExists(machine.dos())) {
    screen.SetCursorPos(0, 0);
    machine.System("type setup.ver");
    return;
  }
  screen.SetCursorPos(0, 0);
  screen.Print(kTitleText);
  screen.SetCursorPos(kMakerNoticeColumn, 0);
  screen.Print(kMakerNotice);
}

}  // namespace

bool RomVersionAccepted(const std::array<std::uint8_t, 4>& rom_version) {
  for (std::size_t i = 0; i < rom_version.size(); ++i) {
    const auto reference = static_cast<std::uint8_t>(kReferenceVersion[i]);
    // The first differing character decides: "1.09" fails on its third, '0' being below '1', and
    // the '9' is not compared.
    if (rom_version[i] != reference) return rom_version[i] > reference;
  }
  return true;
}

MachineCheck CheckMachine(const platform::memory::Memory& memory,
                          const platform::hardware::Hardware& hardware) {
  // The first failed check is the one reported, so the version text is read only after the
  // identification word has matched.
  if (memory.ReadWord(kRomSegment, kIdWordOffset) != kMachineIdWord) return MachineCheck::kWrongMachine;
  std::array<std::uint8_t, 4> version{};
  for (std::size_t i = 0; i < version.size(); ++i)
    version[i] = memory.ReadByte(kRomSegment, static_cast<std::uint16_t>(kVersionOffset + i));
  if (!RomVersionAccepted(version)) return MachineCheck::kWrongRomVersion;
  if ((hardware.MachineStatusWord() & kProtectionEnable) != 0) return MachineCheck::kProtectedMode;
  return MachineCheck::kPassed;
}

void RunSetup(platform::Machine& machine, const HardDiskModuleFactory& hard_disk_module,
              const MainMenuRun& main_menu) {
  Screen screen(machine.interrupts());
  if (const MachineCheck check = CheckMachine(machine.memory(), machine.hardware());
      check != MachineCheck::kPassed) {
    Refuse(machine, screen, check);
    return;
  }
  const HardDiskModuleCall hard_disk = hard_disk_module(machine);
  CmosImage image;
  // Needs the hard-disk call built above, and stands before the first mode change because loading
  // must precede screen work.
  LoadSettings(image, machine.hardware(), machine.interrupts(), hard_disk);

  // Ctrl-Break does nothing while setup runs. (The main menu hooks the timer tick for the live
  // clock while it is up.)
  platform::cpu::InterruptTable& interrupts = machine.interrupts();
  const platform::cpu::InterruptHandler old_break = interrupts.Get(kCtrlBreakVector);
  interrupts.Set(kCtrlBreakVector, [](platform::cpu::Registers&) {});

  // Setting a mode selects page 0, so both values are read before it.
  const std::uint8_t old_mode = screen.VideoMode();
  const std::uint8_t old_page = screen.DisplayPage();
  screen.SetVideoMode(kTextMode);
  screen.HideCursor();
  ShowTitle(machine, screen);
  screen.DrawBox(0, 1, 79, 22, BoxLine::kSingle);
  screen.Clear(1, 2, 78, 21);
  screen.Clear(0, 24, 77, 24);

  const DefaultSources defaults{machine.hardware(), machine.memory(), machine.disks(), hard_disk};
  // The context refers to locals of this function, so it must not be used after the menu returns.
  MenuContext context{image,      screen,        machine.keyboard(), defaults,
                      interrupts, machine.dos(), old_mode,           [&machine] { machine.Restart(); }};
  main_menu(context);

  interrupts.Set(kCtrlBreakVector, old_break);
  // Mode before page: a mode change would reset a page selected earlier.
  screen.SetVideoMode(old_mode);
  screen.SelectPage(old_page);
}

}  // namespace setup
