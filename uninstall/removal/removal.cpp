#include "uninstall/removal/removal.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "uninstall/edits/text_file.h"
#include "uninstall/edits/text_lines.h"
#include "uninstall/removal/dos_paths.h"

namespace uninstall {

using formats::LogRecord;
using formats::ParsedLog;
using formats::RecordKind;
using platform::dos::Error;
namespace attr = platform::dos::attr;

namespace {

constexpr std::string_view kConfigSys = "C:\\CONFIG.SYS";
constexpr std::string_view kAutoexecBat = "C:\\AUTOEXEC.BAT";
constexpr std::string_view kBackupExtension = "BAK";
constexpr std::uint8_t kAttributesToClear = attr::kReadOnly | attr::kHidden | attr::kSystem;
constexpr std::uint8_t kFindEverything = attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kDirectory;

// A text file whose lines are being put back, written once the installation's edits of it are done.
struct EditedFile {
  std::string path;
  std::string original;
  std::optional<platform::dos::PackedDateTime> stamp;  // the original's
  TextLines lines;
  bool changed = false;
};

std::string_view EditedPath(const LogRecord& record) {
  if (record.kind == RecordKind::kConfig) return kConfigSys;
  if (record.kind == RecordKind::kAutoexec) return kAutoexecBat;
  return record.path;
}

bool IsStartupFile(std::string_view path) {
  const std::string upper = UpperCase(path);
  return upper == kConfigSys || upper == kAutoexecBat;
}

// The old name of a RENAME as a full path: a bare name stays in the folder the file is in now
// (a rename by wildcard logs only the name; one that moved the file to another folder under the
// same name cannot be undone), a path from the root on the new name's drive.
std::string OldPath(const LogRecord& record) {
  const std::string_view old_name = record.old_name;
  if (old_name.find(':') != std::string_view::npos) return std::string(old_name);
  if (old_name.front() == '\\') return record.path.substr(0, 2) + std::string(old_name);
  return JoinPath(FolderOf(record.path), old_name);
}

std::string_view WithoutFinalBackslash(std::string_view path) {
  if (path.size() > 3 && path.back() == '\\') path.remove_suffix(1);
  return path;
}

std::string ErrorText(Error error) {
  return "DOS error " + std::to_string(static_cast<int>(error));
}

class Undoer {
 public:
  Undoer(std::string_view log_path, platform::dos::PackedDateTime log_stamp, RemovalMode mode,
         const RemovalServices& services)
      : log_path_(log_path), log_stamp_(log_stamp), mode_(mode), services_(services), dos_(services.dos) {}

  RemovalReport Run(const ParsedLog& log) {
    for (int line : log.damaged_lines) {
      Keep("line " + std::to_string(line) + " of the log", KeptReason::kDamagedRecord);
    }
    const std::size_t total = log.records.size() + 1;
    std::size_t done = 0;
    std::vector<std::string> folders;
    for (auto record = log.records.rbegin(); record != log.records.rend(); ++record, ++done) {
      switch (record->kind) {
        case RecordKind::kFile:
          WriteEditedFiles();
          Progress("Removing file:", record->path, done, total);
          UndoFile(record->path);
          break;
        case RecordKind::kRename:
          WriteEditedFiles();
          Progress("Restoring the old name of:", record->path, done, total);
          UndoRename(record->path, OldPath(*record));
          break;
        case RecordKind::kConfig:
        case RecordKind::kAutoexec:
        case RecordKind::kAddText:
          Progress("Restoring lines of:", EditedPath(*record), done, total);
          UndoLine(*record);
          break;
        case RecordKind::kDirectory:
        case RecordKind::kDefaultDir:
          // A drive's root is no folder to remove.
          if (Depth(record->path) > 0) folders.push_back(UpperCase(WithoutFinalBackslash(record->path)));
          break;
        case RecordKind::kBeginPrompt:
        case RecordKind::kEndPrompt:
        case RecordKind::kTitlePrompt:
          break;
      }
    }
    WriteEditedFiles();
    RemoveFolders(folders, done, total);
    return std::move(report_);
  }

 private:
  bool ListOnly() const { return mode_ == RemovalMode::kListOnly; }

  void Progress(std::string_view action, std::string_view path, std::size_t done, std::size_t total) {
    if (!ListOnly() && services_.progress) services_.progress(action, path, done, total);
  }

  void Keep(std::string what, KeptReason reason, std::string detail = {}) {
    // The log is all there is to tell what an unread record meant, or to try a refused change
    // again, so it stays.
    if (reason == KeptReason::kFailed || reason == KeptReason::kDamagedRecord) report_.log_kept = true;
    report_.kept.push_back({std::move(what), reason, std::move(detail)});
  }

  void Act(std::string action) { report_.actions.push_back(std::move(action)); }

  // A listing only pretends to delete and rename, so that a later record sees what a removal
  // would find there.
  bool Exists(const std::string& path) {
    const std::string upper = UpperCase(path);
    if (listed_gone_.contains(upper)) return false;
    return listed_present_.contains(upper) || dos_.GetAttributes(path).ok();
  }
  void ListGone(const std::string& path) {
    listed_gone_.insert(UpperCase(path));
    listed_present_.erase(UpperCase(path));
  }
  void ListPresent(const std::string& path) {
    listed_present_.insert(UpperCase(path));
    listed_gone_.erase(UpperCase(path));
  }

  std::optional<platform::dos::PackedDateTime> StampOf(const std::string& path) {
    const auto found = dos_.FindFirst(path, kFindEverything);
    if (!found) return std::nullopt;
    return found.value.stamp;
  }

  void UndoFile(const std::string& path) {
    if (UpperCase(path) == UpperCase(log_path_) || !Exists(path)) return;
    const auto attributes = dos_.GetAttributes(path);
    if (attributes && (attributes.value & attr::kDirectory)) return;
    const auto stamp = StampOf(path);
    const bool changed = stamp && ChangedAfterInstallation(*stamp, log_stamp_);
    if (ListOnly()) {
      Act((changed ? "Ask before deleting (changed after the installation) " : "Delete ") + path);
      ListGone(path);
      deleted_files_.insert(UpperCase(path));
      return;
    }
    if (changed && !services_.ask_changed_file(path)) {
      Keep(path, KeptReason::kChangedFile);
      return;
    }
    if (attributes && (attributes.value & kAttributesToClear)) {
      dos_.SetAttributes(path, static_cast<std::uint8_t>(attributes.value & ~kAttributesToClear));
    }
    const Error error = dos_.Delete(path);
    if (error != Error::kNone) {
      Keep(path, KeptReason::kFailed, ErrorText(error));
      return;
    }
    deleted_files_.insert(UpperCase(path));
  }

  void UndoRename(const std::string& path, const std::string& old_path) {
    if (UpperCase(old_path) == UpperCase(path)) {
      Keep(path, KeptReason::kOldFolderUnknown);
      return;
    }
    if (!Exists(path)) {
      Keep(path, KeptReason::kRenamedMissing);
      return;
    }
    if (Exists(old_path)) {
      Keep(path, KeptReason::kNameTaken, old_path);
      return;
    }
    if (ListOnly()) {
      Act("Rename " + path + " back to " + old_path);
      ListGone(path);
      ListPresent(old_path);
      return;
    }
    const Error error = dos_.Rename(path, old_path);
    if (error != Error::kNone) Keep(path, KeptReason::kFailed, ErrorText(error));
  }

  EditedFile* Edited(std::string_view path) {
    const std::string upper = UpperCase(path);
    for (EditedFile& file : edited_) {
      if (UpperCase(file.path) == upper) return &file;
    }
    auto bytes = ReadWholeFile(dos_, path);
    if (!bytes) return nullptr;
    edited_.push_back({std::string(path), *bytes, StampOf(std::string(path)), SplitLines(*bytes), false});
    return &edited_.back();
  }

  void UndoLine(const LogRecord& record) {
    const std::string_view path = EditedPath(record);
    // An earlier installation's edit of a file that a later one installed anew, and that is gone
    // again now: nothing is left to put back.
    if (deleted_files_.contains(UpperCase(path))) return;
    EditedFile* file = Edited(path);
    if (file == nullptr) {
      Keep(std::string(path), KeptReason::kLineMissing, record.after);
      return;
    }
    switch (UndoLineEdit(file->lines, record.before, record.after)) {
      case LineOutcome::kMissing:
        Keep(std::string(path), KeptReason::kLineMissing, record.after);
        return;
      case LineOutcome::kRemoved:
        if (ListOnly()) Act("Remove the line " + record.after + " from " + std::string(path));
        break;
      case LineOutcome::kRestored:
        if (ListOnly())
          Act("Put back the line " + record.before + " for " + record.after + " in " + std::string(path));
        break;
    }
    file->changed = true;
  }

  void WriteEditedFiles() {
    for (const EditedFile& file : edited_) {
      if (file.changed && !ListOnly()) WriteEditedFile(file);
    }
    edited_.clear();
  }

  // A start-up file is saved first, the first time only: the backup holds it as the removal found
  // it, not a step on the way. The installer's own backup, made before its edits, holds the file
  // as it was before the installation; a file whose lines are all back reads as that backup
  // again, and gets its date and time back from it.
  void WriteEditedFile(const EditedFile& file) {
    const std::string text = JoinLines(file.lines);
    std::optional<platform::dos::PackedDateTime> stamp;
    Error error = Error::kNone;
    if (IsStartupFile(file.path)) {
      const std::string backup = WithExtension(file.path, kBackupExtension);
      const auto [earlier, first] = earlier_backups_.try_emplace(UpperCase(file.path));
      if (first) {
        earlier->second = {ReadWholeFile(dos_, backup), StampOf(backup)};
        error = ReplaceContents(dos_, backup, file.original, file.stamp);
      }
      if (earlier->second.bytes == text) stamp = earlier->second.stamp;
    }
    if (error == Error::kNone) error = ReplaceContents(dos_, file.path, text, stamp);
    if (error != Error::kNone) Keep(file.path, KeptReason::kFailed, ErrorText(error));
  }

  void RemoveFolder(const std::string& folder, std::size_t done, std::size_t total) {
    if (!Exists(folder)) return;
    if (ListOnly()) {
      Act("Remove the folder " + folder + " when it is empty");
      ListGone(folder);
      return;
    }
    Progress("Removing folder:", folder, done, total);
    // A folder that is any drive's current directory cannot go; the removal no longer needs one.
    dos_.ChangeDirectory(folder.substr(0, 2) + "\\");
    const Error error = dos_.RemoveDirectory(folder);
    if (error == Error::kAccessDenied) {
      Keep(folder, KeptReason::kFolderNotEmpty);
    } else if (error != Error::kNone && error != Error::kPathNotFound && error != Error::kFileNotFound) {
      Keep(folder, KeptReason::kFailed, ErrorText(error));
    }
  }

  // The deepest first; those that hold the log wait for it, so that a removal ended before the
  // end still finds its log.
  void RemoveFolders(std::vector<std::string> folders, std::size_t done, std::size_t total) {
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
      return Depth(a) != Depth(b) ? Depth(a) > Depth(b) : a < b;
    });
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    const std::string log_folder = FolderOf(log_path_);
    std::vector<std::string> holding_log;
    for (const std::string& folder : folders) {
      if (IsWithin(log_folder, folder)) {
        holding_log.push_back(folder);
      } else {
        RemoveFolder(folder, done, total);
      }
    }
    if (report_.log_kept) {
      if (ListOnly()) Act("Keep the install log " + std::string(log_path_));
      return;
    }
    if (ListOnly()) {
      Act("Delete the install log " + std::string(log_path_));
    } else {
      Progress("Removing file:", log_path_, done, total);
      dos_.SetAttributes(log_path_, 0);
      const Error error = dos_.Delete(log_path_);
      if (error != Error::kNone) {
        Keep(std::string(log_path_), KeptReason::kFailed, ErrorText(error));
        return;
      }
    }
    for (const std::string& folder : holding_log) RemoveFolder(folder, done + 1, total);
  }

  std::string_view log_path_;
  platform::dos::PackedDateTime log_stamp_;
  RemovalMode mode_;
  const RemovalServices& services_;
  platform::dos::Dos& dos_;
  RemovalReport report_;
  std::vector<EditedFile> edited_;
  // The backups found beside the start-up files, by the file's upper-case path.
  struct EarlierBackup {
    std::optional<std::string> bytes;
    std::optional<platform::dos::PackedDateTime> stamp;
  };
  std::map<std::string, EarlierBackup> earlier_backups_;
  std::set<std::string> deleted_files_;  // upper case
  std::set<std::string> listed_gone_;
  std::set<std::string> listed_present_;
};

}  // namespace

std::string Describe(const KeptItem& item) {
  switch (item.reason) {
    case KeptReason::kDamagedRecord:
      return item.what + ": not a record the removal can read";
    case KeptReason::kChangedFile:
      return item.what + ": changed after the installation";
    case KeptReason::kLineMissing:
      return item.what + ": no longer holds the line " + item.detail;
    case KeptReason::kNameTaken:
      return item.what + ": its old name " + item.detail + " is taken";
    case KeptReason::kRenamedMissing:
      return item.what + ": no longer there to get its old name back";
    case KeptReason::kOldFolderUnknown:
      return item.what + ": the log does not say which folder it came from";
    case KeptReason::kFolderNotEmpty:
      return item.what + ": the folder is not empty";
    case KeptReason::kFailed:
      return item.what + ": could not be changed (" + item.detail + ")";
  }
  return item.what;
}

bool ChangedAfterInstallation(platform::dos::PackedDateTime file, platform::dos::PackedDateTime log) {
  return file.date > log.date || (file.date == log.date && file.time > log.time);
}

RemovalReport UndoInstallation(const ParsedLog& log, std::string_view log_path,
                               platform::dos::PackedDateTime log_stamp, RemovalMode mode,
                               const RemovalServices& services) {
  return Undoer(log_path, log_stamp, mode, services).Run(log);
}

}  // namespace uninstall
