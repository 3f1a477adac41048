#include "install/files/copy_file.h"

#include <optional>
#include <string>
#include <vector>

#include "install/edits/install_log.h"
#include "install/edits/log_records.h"
#include "install/files/buffers.h"
#include "install/files/files_run.h"
#include "install/files/retried_calls.h"
#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"
#include "platform/dos/dos.h"

namespace install {

void CopyFile(FilesRun& run, std::string_view destination_path, std::string_view source_path,
              std::uint16_t attributes, bool no_display) {
  std::unique_ptr<SourceFile> source = OpenSourceRetried(run, source_path);
  if (!source) FatalExit(run.screen, " Cannot read file " + std::string(source_path) + " ");
  CopyFile(run, destination_path, std::move(source), source_path, attributes, no_display);
}

void CopyFile(FilesRun& run, std::string_view destination_path, std::unique_ptr<SourceFile> source,
              std::string_view source_path, std::uint16_t attributes, bool no_display) {
  platform::dos::Dos& dos = run.dos;
  std::vector<std::uint8_t>& buffer = run.files.copy_buffer;
  if (buffer.empty()) {
    std::optional<std::vector<std::uint8_t>> allocated = AllocateBuffer(run, kCopyBufferBytes, 1);
    if (!allocated) FatalExit(run.screen, "Malloc failed !");
    buffer = std::move(*allocated);
  }

  dos.SetAttributes(destination_path, 0);
  if (no_display) {
    ShowMessage(run.screen, "%s", run.settings.prompts[PromptId::kCopyFilePrompt].c_str());
  } else {
    ShowInstalling(run.screen, run.progress, destination_path);
  }

  const platform::dos::Result<platform::dos::Handle> created = CreateRetried(run, destination_path);
  if (!created.ok()) {
    run.sources.Close(std::move(source));
    FatalExit(run.screen, "File creation error");
  }
  const platform::dos::Handle destination = created.value;

  for (;;) {
    const int read = ReadSourceRetried(run, *source, buffer);
    if (read == 0) break;
    if (read < 0) {
      AbandonDestination(run, destination, destination_path,
                         " Cannot read file " + std::string(source_path) + " ");
    }
    const std::span<const std::uint8_t> bytes(buffer.data(), static_cast<std::size_t>(read));
    WriteDestination(run, destination, bytes, destination_path);
    if (run.progress.CountsBytes()) AddProgress(run.screen, run.progress, static_cast<std::uint32_t>(read));
  }

  dos.SetFileDateTime(destination, SourceDateTime(*source));
  dos.Close(destination);
  run.sources.Close(std::move(source));
  dos.SetAttributes(destination_path, static_cast<std::uint8_t>(attributes));
  AppendLogRecord(run.log, PathRecord(formats::RecordKind::kFile, destination_path));
}

}  // namespace install
