/*
 * Builds the devices of one emulated PC from its configuration and connects them through interrupt
 * handlers and callbacks. The devices live in one heap object, and most methods just give access
 * to a member of it. Output for the user, beeps and idling go through front_end(), which falls
 * back to a built-in front end when none is set. The CMOS image is written only when SaveCmosImage
 * is called; destroying the machine does not save it.
 */
#include "platform/machine/machine.h"

#include <cstdio>

#include "platform/cmos/image_file.h"
#include "platform/exit.h"
#include "platform/text/cp437.h"

namespace platform {

namespace {

// Without a front end nobody can type: waiting for a key ends the run as an exhausted key script
// does, and idling lets virtual time pass.
class NoFrontEnd final : public FrontEnd {
 public:
  explicit NoFrontEnd(time::Clock& clock) : clock_(clock) {}
  void WaitForKey() override { throw ProgramExit{kKeyScriptExhausted}; }
  void Poll() override {}
  void Sleep(std::uint32_t ms) override { clock_.Advance(ms); }
  void ProgramEnded(int) override {}
  void HostDiagnostic(std::string_view line) override {
    // The precision bounds the output, since a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
  }

 private:
  time::Clock& clock_;
};

// What the program writes to its standard output and error also reaches the host's, so that it
// can be read after the run (the terminal front end holds it back while the screen is up).
void EchoToHost(dos::Handle handle, std::span<const std::uint8_t> bytes) {
  // Every handle other than standard error goes to the host's standard output.
  std::FILE* stream = handle == dos::kStdErr ? stderr : stdout;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  // Flushing after each write keeps the two host streams in the order in which the program wrote.
  std::fflush(stream);
}

constexpr std::uint8_t kVideoVector = 0x10;
constexpr std::uint8_t kTimeOfDayVector = 0x1A;
constexpr std::uint32_t kTickMs = 55;

// The BIOS data area bytes the adapter and the coprocessor decide.
void SetMachineBiosData(memory::Memory& memory, video::Adapter adapter, bool coprocessor) {
  constexpr std::uint8_t kCoprocessorBit = 0x02;
  constexpr std::uint8_t kMonochromeVideo = 0x30;  // equipment bits 4-5: 80 x 25 monochrome
  constexpr std::uint8_t kColourVideo = 0x20;      // 80 x 25 colour
  constexpr std::uint8_t kMonochromeFlag = 0x40;
  const bool mono = adapter == video::Adapter::kMda || adapter == video::Adapter::kHercules;
  // CDh clears bit 1 and bits 4-5 before they are set anew; otherwise old colour bits could mix
  // with the new ones. A colour adapter with a coprocessor adds 22h, a monochrome one 32h.
  const std::uint8_t equipment = memory.BiosData(memory::kEquipmentWord) & 0xCD;
  memory.SetBiosData(memory::kEquipmentWord,
                     static_cast<std::uint8_t>(equipment | (coprocessor ? kCoprocessorBit : 0) |
                                               (mono ? kMonochromeVideo : kColourVideo)));
  memory.SetBiosData(memory::kMachineFlags, mono ? kMonochromeFlag : 0);
}

}  // namespace

// Members are constructed in the order of their declarations, and many take earlier ones as
// constructor arguments: text needs video, dos needs interrupts and clock, shell needs dos, memory
// needs rom and disks needs memory. Keep a member below those it is built from. Destruction runs
// in reverse.
struct Machine::Devices {
  Devices(const MachineConfig& config, time::TimeMode time_mode)
      : video(config.adapter),
        text(video),
        clock(interrupts, time_mode, config.start_time),
        dos(interrupts, clock),
        shell(dos, interrupts),
        hardware(config.processor, config.memory, config.coprocessor),
        cmos(clock, config.cmos_contents.empty() ? cmos::DeadBatteryContents() : config.cmos_contents),
        cmos_image(config.cmos_image),
        rom(rom::MakeRom(config.rom)),
        memory(rom, config.adapter),
        disks(config.disks, memory),
        no_front_end(clock) {}

  cpu::InterruptTable interrupts;
  video::Video video;
  video::TextOutput text;
  keyboard::Keyboard keyboard;
  time::Clock clock;
  dos::Dos dos;
  shell::CommandInterpreter shell;
  hardware::Hardware hardware;
  cmos::Cmos cmos;
  std::string cmos_image;
  rom::RomBytes rom;
  memory::Memory memory;
  disk::DiskService disks;
  NoFrontEnd no_front_end;
  // Null means that no_front_end serves; read it through Machine::front_end().
  FrontEnd* front_end = nullptr;
};

Machine::Machine(const MachineConfig& config, time::TimeMode time_mode)
    : devices_(std::make_unique<Devices>(config, time_mode)) {
  Devices& d = *devices_;
  // The capture refers to the device itself, not to the local name d, so it stays valid after the
  // constructor returns, for as long as devices_ lives.
  d.interrupts.Set(kVideoVector, [&video = d.video](cpu::Registers& regs) { video.Int10(regs); });
  // Functions 00h-01h are the BIOS tick, 02h-05h the real-time clock.
  d.interrupts.Set(kTimeOfDayVector, [&clock = d.clock, &cmos = d.cmos](cpu::Registers& regs) {
    // Every function above 01h goes to the CMOS, including numbers beyond the clock functions.
    if (regs.ah() <= 0x01) {
      clock.Int1A(regs);
    } else {
      cmos.Int1A(regs);
    }
  });
  d.hardware.ConnectCmos(&d.cmos);
  d.hardware.SetMode(config.cpu_mode);
  SetMachineBiosData(d.memory, config.adapter, config.coprocessor);
  for (const dos::DriveConfig& drive : config.drives) d.dos.Mount(drive);
  // DOS counts drives from 0 for A:, so 'C' becomes 2. The letter must be upper case.
  d.dos.SetCurrentDrive(static_cast<std::uint8_t>(config.current_drive - 'A'));
  for (const auto& [name, value] : config.environment) d.dos.SetEnvironment(name, value);
  d.dos.SetVersion(config.dos_version);
  d.dos.SetCountryInfo(config.country);
  d.dos.SetHostEcho(EchoToHost);
  // The front end is looked up at each call, so one set later receives the notices too. Holding
  // this is sound because a Machine can be neither copied nor moved.
  d.dos.SetHostNotice([this](std::string_view text) { front_end().HostDiagnostic(text); });
  for (const dos::Fault& fault : config.faults) d.dos.InjectFault(fault);
  for (const auto& [name, program] : config.programs) d.shell.MapProgram(name, program);
  d.hardware.SetSpeakerSink([this](std::uint32_t frequency_hz) { front_end().Beep(frequency_hz); });
  // The BIOS teletype's BEL beeps at about 896 Hz (divisor 0533h).
  d.video.SetBellSink([this] { front_end().Beep(896); });
  // Gives the keyboard the built-in front end. Left with a null pointer, it would have nothing to
  // poll until a front end was set.
  SetFrontEnd(nullptr);
}

// Defined here because unique_ptr needs the complete Devices type to delete it, and the header
// only declares it.
Machine::~Machine() = default;

cpu::InterruptTable& Machine::interrupts() {
  return devices_->interrupts;
}
dos::Dos& Machine::dos() {
  return devices_->dos;
}
video::Video& Machine::video() {
  return devices_->video;
}
video::TextOutput& Machine::text() {
  return devices_->text;
}
keyboard::Keyboard& Machine::keyboard() {
  return devices_->keyboard;
}
time::Clock& Machine::clock() {
  return devices_->clock;
}
shell::CommandInterpreter& Machine::shell() {
  return devices_->shell;
}
hardware::Hardware& Machine::hardware() {
  return devices_->hardware;
}

cmos::Cmos& Machine::cmos() {
  return devices_->cmos;
}
memory::Memory& Machine::memory() {
  return devices_->memory;
}
disk::DiskService& Machine::disks() {
  return devices_->disks;
}

void Machine::SetFrontEnd(FrontEnd* front_end) {
  devices_->front_end = front_end;
  // The keyboard keeps its own pointer, so it must be told of each change. It gets the resolved
  // front end, never null.
  devices_->keyboard.SetFrontEnd(&this->front_end());
}

FrontEnd& Machine::front_end() {
  return devices_->front_end != nullptr ? *devices_->front_end : devices_->no_front_end;
}

void Machine::Idle() {
  front_end().Sleep(kTickMs);
}

void Machine::WriteHostDiagnostic(std::string_view text) {
  front_end().HostDiagnostic(text::Cp437ToEscapedUtf8(text));
}

int Machine::System(std::string_view line) {
  return devices_->shell.Run(line);
}

void Machine::Restart() {
  throw ProgramExit{kMachineRestart};
}

std::string Machine::SaveCmosImage() {
  Devices& d = *devices_;
  // An empty result therefore also covers a machine without an image file and one whose registers
  // are unchanged.
  if (d.cmos_image.empty() || !d.cmos.changed()) return {};
  std::string error = cmos::SaveImageFile(d.cmos_image, d.cmos.contents());
  // Marked only after a successful write, so that a failed save can be tried again.
  if (error.empty()) d.cmos.MarkSaved();
  return error;
}

}  // namespace platform
