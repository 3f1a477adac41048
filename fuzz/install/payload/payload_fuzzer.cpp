// The payload reader on an arbitrary program file: opening, reading, line reading and seeking
// entries must not crash, hang or read outside the file, whatever the trailer and the chain say.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/support/scratch_folder.h"
#include "install/installer.h"
#include "install/payload.h"
#include "platform/machine/machine.h"

namespace {

using fuzz_support::WriteHostFile;

// Drives one open source through line reads, seeks and block reads; selector varies the seek
// offset and the block size. The size is taken first as the bound for the later checks, which
// apply only where handle is -1.
void Exercise(install::Installer& installer, install::SourceFile& file, std::uint8_t selector) {
  std::uint8_t buffer[9000];
  const std::uint32_t size = install::SourceSize(file);
  int lines = 0;
  std::string line;
  // The cap ends the loop even if the reader keeps returning lines without advancing.
  while (install::ReadSourceLine(installer, file, 161, line) && ++lines < 100000) {
  }
  // The offset runs from -100 to 155, so it can aim before or past the end.
  install::SeekSource(installer, file, static_cast<std::int32_t>(selector) - 100,
                      platform::dos::SeekOrigin::kEnd);
  install::SeekSource(installer, file, -7, platform::dos::SeekOrigin::kCurrent);
  const std::int32_t position = install::TellSource(installer, file);
  // A position equal to size is allowed. Testing for above zero first keeps a negative value from
  // becoming a huge unsigned one.
  if (file.handle == -1 && position > 0 && static_cast<std::uint32_t>(position) > size) std::abort();
  install::SeekSource(installer, file, 0, platform::dos::SeekOrigin::kStart);
  std::uint64_t total = 0;
  // selector is at most 255, so a block is 1 to 256 bytes.
  for (int read;
       (read = install::ReadSource(installer, file, std::span(buffer, 1 + selector % sizeof buffer))) > 0;) {
    total += static_cast<std::uint64_t>(read);
  }
  if (file.handle == -1 && total > size) std::abort();  // never past the entry's end
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Served as drive A:.
  const std::string& folder = fuzz_support::ScratchFolder("payload-fuzz");
  WriteHostFile(folder + "/SETUP.EXE", {data, size});
  static const std::uint8_t kDisk[] = "on disk\r\n";
  WriteHostFile(folder + "/DISK.TXT", std::span(kDisk, sizeof kDisk - 1));

  platform::MachineConfig config;
  config.drives = {{'A', {{folder, ""}}, true}};
  config.current_drive = 'A';
  platform::Machine machine(config, platform::time::TimeMode::kVirtual);
  install::Installer installer(machine);
  install::RememberProgramPath(installer, "A:\\SETUP.EXE");

  const std::uint8_t selector = size > 0 ? data[0] : 0;
  static const char* const kNames[] = {"SETUP.CFG", "A:\\DATA.SHR", "README.TXT", "DISK.TXT", "*.CFG"};
  // Opened before the loop opens the same name again, so two sources for it can be live at once.
  // It is used again after ClosePayload, where the same bounds must hold.
  auto first = install::OpenSource(installer, kNames[0]);
  for (const char* name : kNames) {
    if (auto file = install::OpenSource(installer, name)) Exercise(installer, *file, selector);
  }
  if (first) Exercise(installer, *first, static_cast<std::uint8_t>(selector + 1));
  install::ClosePayload(installer);
  if (first) Exercise(installer, *first, selector);
  return 0;
}
