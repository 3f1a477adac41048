#pragma once

// The install log: "install.log" in the destination directory, a DOS text file (CR LF lines) of
// one record per line, "KEYWORD: values", for a removal program. It is written only when the
// script says UNINSTALL: yes, and appended to one record at a time, each written through at once
// with the date and time of its writing, so it holds everything done so far when the run ends
// early; an earlier installation's records stay in front of the new ones. The file stays open
// between records (a run of thousands of files would otherwise open and close it for each) until
// CloseInstallLog.

#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/stream.h"

namespace install {

struct InstallLog {
  // uninstall_enabled is the UNINSTALL setting, read at every record: the script may set it after
  // the log was made.
  InstallLog(platform::dos::Dos& dos_in, const bool& uninstall_enabled_in)
      : dos(dos_in), uninstall_enabled(uninstall_enabled_in) {}

  platform::dos::Dos& dos;
  const bool& uninstall_enabled;
  std::string path;      // empty until StartInstallLog: DEFAULTDIR + "\install.log"
  std::string pending;   // records that could not be written yet, one per line, in order
  bool written = false;  // at least one record reached the file
  std::unique_ptr<platform::dos::Stream> file;  // open from the first record written to CloseInstallLog
};

// Called once DEFAULTDIR is final (destination, without a trailing backslash): sets the log's
// path and writes "DEFAULTDIR: " + destination, after the records that were waiting for it (the
// directories created for the destination itself).
void StartInstallLog(InstallLog& log, std::string_view destination);

// Appends record (one line, or several separated by line feeds, without a final line end). True
// when it reached the file; false when UNINSTALL is off (nothing happens) or when the log could not
// be opened: the record then waits, without a size limit, and is written in front of the next
// record that succeeds. Records still waiting at the end of the run are lost.
bool AppendLogRecord(InstallLog& log, std::string_view record);

// Closes the log until the next record, before anything else may reach the file (another
// program, the end of the run); nothing changes in it.
void CloseInstallLog(InstallLog& log);

// At the normal end: when UNINSTALL is on and a record was written, the log (closed) gets the
// hidden attribute and no other.
void HideInstallLog(InstallLog& log);

}  // namespace install
