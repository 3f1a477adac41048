#include "install/files/copy_file.h"

#include <optional>
#include <string>
#include <vector>

#include "install/edits/install_log.h"
#include "install/files/buffers.h"
#include "install/files/retried_calls.h"
#include "install/installer.h"
#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"

namespace install {

void CopyFile(Installer& installer, std::string_view destination_path, std::string_view source_path,
              std::uint16_t attributes, bool no_display) {
  std::unique_ptr<SourceFile> source = OpenSourceRetried(installer, source_path);
  if (!source) FatalExit(installer.screen, " Cannot read file " + std::string(source_path) + " ");
  CopyFile(installer, destination_path, std::move(source), source_path, attributes, no_display);
}

void CopyFile(Installer& installer, std::string_view destination_path, std::unique_ptr<SourceFile> source,
              std::string_view source_path, std::uint16_t attributes, bool no_display) {
  platform::dos::Dos& dos = installer.machine.dos();
  std::vector<std::uint8_t>& buffer = installer.files.copy_buffer;
  if (buffer.empty()) {
    std::optional<std::vector<std::uint8_t>> allocated = AllocateBuffer(installer, kCopyBufferBytes, 1);
    if (!allocated) FatalExit(installer.screen, "Malloc failed !");
    buffer = std::move(*allocated);
  }

  dos.SetAttributes(destination_path, 0);
  if (no_display) {
    ShowMessage(installer.screen, "%s", installer.settings.prompts[PromptId::kCopyFilePrompt].c_str());
  } else {
    ShowInstalling(installer.screen, installer.progress, destination_path);
  }

  const platform::dos::Result<platform::dos::Handle> created = CreateRetried(installer, destination_path);
  if (!created.ok()) {
    CloseSource(installer, std::move(source));
    FatalExit(installer.screen, "File creation error");
  }
  const platform::dos::Handle destination = created.value;

  for (;;) {
    const int read = ReadSourceRetried(installer, *source, buffer);
    if (read == 0) break;
    if (read < 0) {
      AbandonDestination(installer, destination, destination_path,
                         " Cannot read file " + std::string(source_path) + " ");
    }
    const std::span<const std::uint8_t> bytes(buffer.data(), static_cast<std::size_t>(read));
    WriteDestination(installer, destination, bytes, destination_path);
    if (installer.progress.CountsBytes())
      AddProgress(installer.screen, installer.progress, static_cast<std::uint32_t>(read));
  }

  dos.SetFileDateTime(destination, SourceDateTime(*source));
  dos.Close(destination);
  CloseSource(installer, std::move(source));
  dos.SetAttributes(destination_path, static_cast<std::uint8_t>(attributes));
  AppendLogRecord(installer.log, "FILE: " + std::string(destination_path));
}

}  // namespace install
