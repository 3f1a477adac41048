#pragma once

// Undoes the records of an install log, the newest first, so that a log of several installations
// into one folder is undone whole: a FILE is deleted (read-only, hidden and system cleared first),
// a RENAME gives the file its old name back when that name is free, a CONFIG, AUTOEXEC or ADDTEXT
// line gets its text before back (or goes, when it was added) in C:\CONFIG.SYS, C:\AUTOEXEC.BAT or
// the named file, and DIRECTORY folders are removed when empty, the deepest first. Then the log
// itself goes, and with it the folders that held it and DEFAULTDIR when they are empty.
//
// The log carries no checksums, so a removal keeps what may no longer be the installation's: a
// file whose date and time are later than the log's own (the log is written after every file it
// names) is deleted only when the question says so; a line no longer in its file is left alone;
// a folder that is not empty stays; a damaged record is skipped. Everything kept is reported with
// its reason. Each text file is written once for the edits of one installation, through a
// temporary file that replaces it in one step; C:\CONFIG.SYS and C:\AUTOEXEC.BAT are first saved
// as C:\CONFIG.BAK and C:\AUTOEXEC.BAK. A removal ended at any moment can be run again to finish:
// the log stays until the end, and it stays for good when a change failed or a record was damaged.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/install_log.h"
#include "platform/dos/dos.h"

namespace uninstall {

enum class KeptReason : std::uint8_t {
  kDamagedRecord,     // the log line is not a record
  kChangedFile,       // changed after the installation, and the question said keep it
  kLineMissing,       // no line of the file reads as the installation left it
  kNameTaken,         // a RENAME's old name belongs to another file now
  kRenamedMissing,    // a RENAME's file is no longer under its new name
  kOldFolderUnknown,  // a RENAME by wildcard moved the file, and the log names only its old name
  kFolderNotEmpty,    // a folder holds what the installation did not put there
  kFailed,            // DOS refused the change
};

struct KeptItem {
  std::string what;  // a path, or "line N of the log"
  KeptReason reason = KeptReason::kFailed;
  std::string detail;  // the line text for kLineMissing, the DOS error for kFailed
};

// "C:\APP\X.DAT: changed after the installation".
std::string Describe(const KeptItem& item);

struct RemovalReport {
  std::vector<std::string> actions;  // kListOnly: what a removal would do, in order
  std::vector<KeptItem> kept;
  // DOS refused a change (the removal can be run again) or a record could not be read: the log
  // and the folders that hold it stay.
  bool log_kept = false;
};

enum class RemovalMode : std::uint8_t { kRemove, kListOnly };

// Whether a file that changed after the installation is deleted all the same.
using ChangedFileQuestion = std::function<bool(std::string_view path)>;
// The record being undone (an action such as "Removing file:" and its path) and how far it is.
using ProgressReport =
    std::function<void(std::string_view action, std::string_view path, std::size_t done, std::size_t total)>;

struct RemovalServices {
  platform::dos::Dos& dos;
  ChangedFileQuestion ask_changed_file;
  ProgressReport progress;
};

// Whether a file's stamp is later than the log's: it was changed after the installation.
bool ChangedAfterInstallation(platform::dos::PackedDateTime file, platform::dos::PackedDateTime log);

// log_path: the log's full path; log_stamp: its date and time. kListOnly changes nothing and asks
// nothing: the actions tell what would be done (a changed file as one a removal would ask about).
RemovalReport UndoInstallation(const formats::ParsedLog& log, std::string_view log_path,
                               platform::dos::PackedDateTime log_stamp, RemovalMode mode,
                               const RemovalServices& services);

}  // namespace uninstall
