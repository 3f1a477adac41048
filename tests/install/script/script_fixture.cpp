/*
 * Runs the installer's script reader on a machine in virtual time and copies what DOS writes to
 * standard output into a string. A script error leaves the reader as an exit exception, so
 * FailureOf reads inside PrintedExit, which catches it and returns the captured text. That text is
 * not cleared between reads, so each expected failure needs a run of its own.
 */
#include "tests/install/script/script_fixture.h"

#include <span>

#include "install/script/script_reader.h"
#include "install/script_source.h"
#include "tests/support/temp_dir.h"

namespace install_test {

std::string FixtureText(const std::string& name) {
  return test_support::ReadHostFile(std::string(SCRIPT_FIXTURES_DIR) + "/" + name);
}

std::string ScriptErrorText(int line_number, const std::string& line_as_read) {
  return "\nScript error, line " + std::to_string(line_number) + ":\n" + line_as_read + "\n";
}

namespace {

platform::MachineConfig WithDrives(platform::MachineConfig config, const std::string& c_folder,
                                   const std::string& d_folder) {
  config.drives.push_back({'C', {{c_folder, ""}}, false});
  config.drives.push_back({'D', {{d_folder, ""}}, false});
  config.current_drive = 'C';
  return config;
}

}  // namespace

// The folders are declared before the machine, so their paths exist when it is built and they
// outlive it.
ScriptRun::ScriptRun(platform::MachineConfig config)
    : machine(std::make_unique<platform::Machine>(WithDrives(config, drive_c.path(), drive_d.path()),
                                                  platform::time::TimeMode::kVirtual)),
      installer(std::make_unique<install::Installer>(*machine)) {
  machine->dos().SetHostEcho([this](platform::dos::Handle handle, std::span<const std::uint8_t> bytes) {
    if (handle == platform::dos::kStdOut) output.append(bytes.begin(), bytes.end());
  });
  installer->startup.source_directory = "C:";
  installer->startup.source_drive = 'C';
}

ScriptRun::~ScriptRun() = default;

int ScriptRun::Read(const std::string& text) {
  drive_c.WriteFile("SETUP.CFG", text);
  return install::ReadScript(*installer, "C:\\SETUP.CFG");
}

AnswerKey::AnswerKey(platform::Machine& machine, char key) : machine_(machine), front_end_(machine) {
  front_end_.AnswerEveryWaitWith({static_cast<std::uint8_t>(key), 0});
  front_end_.OnWait([this](int) { screens.push_back(front_end_.key_frames().back().Text()); });
  machine_.SetFrontEnd(&front_end_);
}

AnswerKey::~AnswerKey() {
  // The machine holds a pointer to front_end_, which is destroyed right after this body, so it
  // must be detached first.
  machine_.SetFrontEnd(nullptr);
}

std::string ScriptRun::FailureOf(const std::string& text) {
  return PrintedExit([&] { Read(text); });
}

}  // namespace install_test
