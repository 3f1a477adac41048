// The script reader on arbitrary bytes: the scan, directive and deferred passes must end normally
// or through the program's exit (a script error), never crash or hang.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "install/installer.h"
#include "install/script/script_reader.h"
#include "install/script_source.h"
#include "platform/exit.h"
#include "platform/machine/machine.h"

namespace {

std::string MakeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "script-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

struct FuzzMachine {
  FuzzMachine() : folder(MakeScratchFolder()) {
    platform::MachineConfig config;
    config.drives.push_back({'C', {{folder, ""}}, false});
    machine = std::make_unique<platform::Machine>(config, platform::time::TimeMode::kVirtual);
    machine->dos().SetHostEcho([](platform::dos::Handle, std::span<const std::uint8_t>) {});
  }
  ~FuzzMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string folder;
  std::unique_ptr<platform::Machine> machine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzMachine fuzz;
  {
    std::ofstream script(fuzz.folder + "/SETUP.CFG", std::ios::binary | std::ios::trunc);
    script.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  install::Installer installer(*fuzz.machine);
  installer.startup.source_directory = "C:";
  installer.startup.source_drive = 'C';
  try {
    if (install::ReadScript(installer, "C:\\SETUP.CFG") == 0) {
      installer.script.items.selected.fill(1);
      installer.settings.asks[0].answer = "1";
      install::RunDeferredPass(installer.script_run, [] { throw platform::ProgramExit{1}; });
    }
  } catch (const platform::ProgramExit&) {
    // A script error ends the program; that is a normal outcome here.
  }
  return 0;
}
