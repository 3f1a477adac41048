/*
 * Copies a source to its destination in chunks through one buffer kept in the run's state. The
 * path overload opens the source and hands it to the other overload, which owns it from then on
 * and does the work. Written data becomes the destination file at Commit, and the log record is
 * appended only after that, so a copy that ends early leaves no record. Failures end the run
 * instead of returning a status.
 */
#include "install/files/copy_file.h"

#include <optional>
#include <string>
#include <vector>

#include "install/edits/install_log.h"
#include "install/edits/log_records.h"
#include "install/files/buffers.h"
#include "install/files/files_run.h"
#include "install/files/output_file.h"
#include "install/files/retried_calls.h"
#include "install/ui/dialogs.h"
#include "install/ui/exits.h"
#include "install/ui/progress.h"

namespace install {
namespace {

// Takes ownership so that the source is closed before the run ends. It never returns, so code
// after a call may rely on the destination being non-null.
[[noreturn]] void RefuseDestination(FilesRun& run, std::unique_ptr<SourceFile> source) {
  run.sources.Close(std::move(source));
  FatalExit(run.screen, "File creation error");
}

}  // namespace

void CopyFile(FilesRun& run, std::string_view destination_path, std::string_view source_path,
              std::uint16_t attributes, bool no_display) {
  std::unique_ptr<SourceFile> source = OpenSourceRetried(run, source_path);
  if (!source) FatalExit(run.screen, " Cannot read file " + std::string(source_path) + " ");
  CopyFile(run, destination_path, std::move(source), source_path, attributes, no_display);
}

void CopyFile(FilesRun& run, std::string_view destination_path, std::unique_ptr<SourceFile> source,
              std::string_view source_path, std::uint16_t attributes, bool no_display) {
  std::vector<std::uint8_t>& buffer = run.files.copy_buffer;
  if (buffer.empty()) {
    std::optional<std::vector<std::uint8_t>> allocated = AllocateBuffer(run, kCopyBufferBytes, 1);
    if (!allocated) FatalExit(run.screen, "Malloc failed !");
    buffer = std::move(*allocated);
  }

  if (no_display) {
    ShowMessage(run.screen, "%s", run.settings.prompts[PromptId::kCopyFilePrompt].c_str());
  } else {
    ShowInstalling(run.screen, run.progress, destination_path);
  }

  const std::unique_ptr<OutputFile> destination = OutputFile::Create(run, destination_path);
  if (!destination) RefuseDestination(run, std::move(source));

  for (;;) {
    const int read = ReadSourceRetried(run, *source, buffer);
    if (read == 0) break;
    // Zero ends the loop and a negative count is a failure; it has to be handled before the cast
    // below, where -1 would become a huge length.
    if (read < 0) destination->Abandon(" Cannot read file " + std::string(source_path) + " ");
    destination->Write(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(read)));
    if (run.progress.CountsBytes()) AddProgress(run.screen, run.progress, static_cast<std::uint32_t>(read));
  }

  // The date and time come from the open source, so closing it has to wait until after this call.
  if (!destination->Commit(SourceDateTime(*source), static_cast<std::uint8_t>(attributes))) {
    RefuseDestination(run, std::move(source));
  }
  run.sources.Close(std::move(source));
  AppendLogRecord(run.log, PathRecord(formats::RecordKind::kFile, destination_path));
}

}  // namespace install
