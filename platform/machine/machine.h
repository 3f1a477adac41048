#pragma once

// One emulated PC with DOS: owns every device and service and wires them together (interrupt
// vectors 10h, 21h; the keyboard and clock to the front end). A program run owns one Machine;
// tests may create as many as they like.

#include <memory>
#include <string>

#include "platform/cmos/cmos.h"
#include "platform/cpu/interrupts.h"
#include "platform/disk/disk_service.h"
#include "platform/dos/dos.h"
#include "platform/frontend/front_end.h"
#include "platform/hardware/hardware.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine/machine_config.h"
#include "platform/memory/memory.h"
#include "platform/shell/command_interpreter.h"
#include "platform/time/clock.h"
#include "platform/video/text_output.h"
#include "platform/video/video.h"

namespace platform {

class Machine {
 public:
  Machine(const MachineConfig& config, time::TimeMode time_mode);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  cpu::InterruptTable& interrupts();
  dos::Dos& dos();
  video::Video& video();
  video::TextOutput& text();
  keyboard::Keyboard& keyboard();
  time::Clock& clock();
  shell::CommandInterpreter& shell();
  hardware::Hardware& hardware();
  cmos::Cmos& cmos();
  memory::Memory& memory();
  disk::DiskService& disks();

  // The front end is not owned; without one, waiting for a key ends the run as an exhausted key
  // script does.
  void SetFrontEnd(FrontEnd* front_end);
  FrontEnd& front_end();

  // A busy-wait step of a DOS program: lets about one tick (55 ms) pass.
  void Idle();
  // A line that the program writes for the user on the host's standard error, never onto the
  // emulated screen (the front end decides when it appears). text is CP437; its control bytes are
  // written as "\xNN" (so a hostile name cannot drive the host's terminal), the rest as UTF-8.
  void WriteHostDiagnostic(std::string_view text);
  // C library system(): COMSPEC /c line through the command interpreter.
  int System(std::string_view line);
  // The jump to FFFF:0000: ends the program with ProgramExit{kMachineRestart}.
  [[noreturn]] void Restart();
  // Writes the CMOS image back when a register changed since the start (crash-safe, see
  // cmos/image_file.h). Returns an error text, empty on success or when nothing was to be written.
  std::string SaveCmosImage();

 private:
  struct Devices;
  std::unique_ptr<Devices> devices_;
};

}  // namespace platform
