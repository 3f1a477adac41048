/*
 * Swaps a start-up file for its edited text, trying to bring the old file back when a step after
 * the rename fails. The file is first moved to its .BAK, and the editor gets the text read from
 * there; the result goes to the original name, then come the log records, and last the question.
 */
#include "install/edits/startup_file.h"

#include "install/edits/text_file.h"

namespace install {

namespace {

using platform::dos::Error;

void TellLeftAsItWas(EditPorts& ports, std::string_view path) {
  ports.tell("Cannot write " + std::string(path) + ". It is left as it was.");
}

}  // namespace

void RewriteStartupFile(EditPorts& ports, const StartupFile& file, EditMode mode, const StartupEditor& editor,
                        const std::function<bool()>& ask_keep) {
  platform::dos::Dos& dos = ports.dos;
  // DOS does not rename onto an existing name, so the old .BAK has to go first.
  dos.Delete(file.backup);
  const Error moved = dos.Rename(file.path, file.backup);
  // A .BAK that stays (read-only, say) must not stand in for the file that is still there.
  if (moved != Error::kNone && moved != Error::kFileNotFound) {
    TellLeftAsItWas(ports, file.path);
    return;
  }
  const bool had_file = moved == Error::kNone;
  std::optional<std::string> old_text;
  if (had_file) {
    old_text = ReadTextFile(dos, file.backup);
    if (!old_text) {
      dos.Rename(file.backup, file.path);
      TellLeftAsItWas(ports, file.path);
      return;
    }
  } else if (!file.created_when_missing) {
    return;
  }

  const StartupEdit edit = editor(old_text);
  // With a previous file the text is written even when unchanged, since the rename above left
  // nothing under its name.
  if (!had_file && !edit.changed) return;
  if (!ReplaceTextFile(dos, file.path, edit.text)) {
    if (had_file) dos.Rename(file.backup, file.path);
    TellLeftAsItWas(ports, file.path);
    return;
  }
  for (const std::string& record : edit.records) ports.log(record);

  if (!edit.changed || mode != EditMode::kAskFirst || ask_keep()) return;
  if (had_file) {
    dos.ReplaceFile(file.backup, file.path);
  } else {
    dos.Delete(file.path);
  }
}

}  // namespace install
