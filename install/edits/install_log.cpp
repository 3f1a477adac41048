#include "install/edits/install_log.h"

#include "install/edits/log_records.h"
#include "platform/dos/dos.h"
#include "platform/dos/stream.h"

namespace install {

void StartInstallLog(InstallLog& log, std::string_view destination) {
  log.path = std::string(destination) + "\\install.log";
  AppendLogRecord(log, PathRecord(formats::RecordKind::kDefaultDir, destination));
}

bool AppendLogRecord(InstallLog& log, std::string_view record) {
  if (!log.uninstall_enabled) return false;
  platform::dos::Dos& dos = log.dos;
  // A text stream turns every line feed into CR LF; appending writes at the file's end each time.
  if (!log.file && !log.path.empty()) log.file = platform::dos::Stream::Open(dos, log.path, "a");
  if (!log.file) {
    log.pending.append(record);
    log.pending += '\n';
    return false;
  }
  platform::dos::Stream& file = *log.file;
  if (!log.pending.empty()) {
    file.Write(log.pending);
    log.pending.clear();
  }
  file.Write(record);
  file.Write("\n");
  file.Flush();
  // The date and time a close right now would give the file, kept by the close that comes later.
  platform::dos::Date date = dos.GetDate();
  platform::dos::Time time = dos.GetTime();
  for (platform::dos::Date again = dos.GetDate(); again.day != date.day; again = dos.GetDate()) {
    date = again;  // midnight passed between the two: the time goes with the new date
    time = dos.GetTime();
  }
  dos.SetFileDateTime(file.handle(),
                      {static_cast<std::uint16_t>((date.year - 1980) << 9 | date.month << 5 | date.day),
                       static_cast<std::uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2)});
  log.written = true;
  return true;
}

void CloseInstallLog(InstallLog& log) {
  log.file.reset();
}

void HideInstallLog(InstallLog& log) {
  CloseInstallLog(log);
  if (!log.uninstall_enabled || !log.written) return;
  log.dos.SetAttributes(log.path, platform::dos::attr::kHidden);
}

}  // namespace install
