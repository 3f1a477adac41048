/*
 * Renames, moves and deletes files through DOS, one script entry after another. Each entry has its
 * variables substituted first and is only then completed with DEFAULTDIR, since a variable may
 * supply the drive or the leading backslash. A name without a wildcard goes straight to DOS; a
 * wildcard name is split, its folder made current, its matches collected, and each match handled
 * by the single-file routine. The matches are bare names that mean something only while that
 * folder is current, so a PlaceKeeper is made before the folder is entered and lives until the
 * last match is done.
 */
#include "install/edits/file_edits.h"

#include <string>
#include <vector>

#include "install/edits/log_records.h"
#include "install/edits/text_file.h"
#include "install/script/tokens.h"

namespace install {

namespace {

using platform::dos::Dos;
using platform::dos::Error;

// The current drive and its directory, put back when the object goes.
class PlaceKeeper {
 public:
  // DOS reports the directory without drive or leading backslash; the one added here makes it
  // absolute, and turns the empty answer for the root into "\".
  explicit PlaceKeeper(Dos& dos)
      : dos_(dos), drive_(dos.GetCurrentDrive()), directory_("\\" + dos.GetCurrentDirectory().value) {}
  ~PlaceKeeper() {
    // The drive goes first because the directory carries no drive letter and so applies to
    // whichever drive is current.
    dos_.SetCurrentDrive(drive_);
    dos_.ChangeDirectory(directory_);
  }
  PlaceKeeper(const PlaceKeeper&) = delete;
  PlaceKeeper& operator=(const PlaceKeeper&) = delete;

 private:
  Dos& dos_;
  std::uint8_t drive_;
  std::string directory_;
};

// A name split as a wildcard search needs it.
struct NameParts {
  std::string drive;      // "X:" or empty
  std::string directory;  // up to and including the last "\", or empty
  std::string base;       // up to the last "." of the file name
  std::string extension;  // from the last "." on, or empty
};

// "C:\A\READ.ME" gives "C:", "\A\", "READ" and ".ME". The dot is sought only after the folder is
// cut off, so a dot in a directory name does not count.
NameParts Split(std::string_view name) {
  NameParts parts;
  if (name.size() >= 2 && name[1] == ':') {
    parts.drive = name.substr(0, 2);
    name.remove_prefix(2);
  }
  const std::size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos) {
    parts.directory = name.substr(0, slash + 1);
    name.remove_prefix(slash + 1);
  }
  const std::size_t dot = name.rfind('.');
  parts.base = name.substr(0, dot);
  if (dot != std::string_view::npos) parts.extension = name.substr(dot);
  return parts;
}

// Makes the drive and then the directory of parts current; false when either fails.
bool EnterFolder(Dos& dos, const NameParts& parts) {
  if (!parts.drive.empty()) {
    const auto drive = static_cast<std::uint8_t>(ToUpper(parts.drive).front() - 'A');
    dos.SetCurrentDrive(drive);
    // Asking for the current drive again is how a drive that could not be selected is noticed.
    if (dos.GetCurrentDrive() != drive) return false;
  }
  if (parts.directory.empty()) return true;
  std::string directory = parts.directory;
  // DOS refuses a directory with a trailing backslash, except the root "\" itself.
  if (directory.size() > 1) directory.pop_back();
  return dos.ChangeDirectory(directory) == Error::kNone;
}

// The names that match pattern in the current directory, found before any of them changes.
std::vector<std::string> Matches(Dos& dos, const std::string& pattern, std::uint8_t attributes) {
  std::vector<std::string> names;
  platform::dos::Result<platform::dos::FindData> found = dos.FindFirst(pattern, attributes);
  if (!found.ok()) return names;
  do {
    names.push_back(found.value.name);
  } while (dos.FindNext(found.value) == Error::kNone);
  return names;
}

bool Exists(Dos& dos, std::string_view name) {
  const platform::dos::Result<std::uint8_t> attributes = dos.GetAttributes(name);
  return attributes.ok() && (attributes.value & platform::dos::attr::kDirectory) == 0;
}

// The target folder of a rename ("X:\DIR\", "X:" or empty), made when it is missing.
std::string TargetFolder(EditPorts& ports, std::string_view new_name) {
  const std::size_t slash = new_name.rfind('\\');
  if (slash == std::string_view::npos) {
    return new_name.size() >= 2 && new_name[1] == ':' ? std::string(new_name.substr(0, 2)) : std::string();
  }
  std::string folder(new_name.substr(0, slash));
  // A bare drive is nothing to create: "C:\A.TXT" leaves "C:" here, and the result is "C:\".
  if (!folder.empty() && !(folder.size() == 2 && folder[1] == ':')) ports.make_directory(folder);
  return folder + "\\";
}

// A folder of that name keeps its attributes.
void DeleteOneFile(Dos& dos, std::string_view name) {
  if (dos.Delete(name) == Error::kNone || !Exists(dos, name)) return;
  if (dos.SetAttributes(name, 0) == Error::kNone) dos.Delete(name);
}

void RunRename(EditPorts& ports, const RenameEntry& entry) {
  std::string old_name = entry.old_name;
  std::string new_name = entry.new_name;
  ports.substitute(old_name);
  ports.substitute(new_name);
  const PlaceKeeper keeper(ports.dos);
  old_name = InDefaultDir(ports, old_name);
  new_name = InDefaultDir(ports, new_name);
  std::string target_folder;
  {
    // Whatever place make_directory leaves current is undone before the old name, which may depend
    // on it, is used.
    const PlaceKeeper back(ports.dos);
    target_folder = TargetFolder(ports, new_name);
  }
  const std::size_t star = old_name.find('*');
  if (star == std::string::npos) {
    RenameOneFile(ports, old_name, new_name);
    return;
  }
  enum class Kind { kKeepNames, kNewExtension, kNewBase };
  const std::string_view after_star = std::string_view(old_name).substr(star);
  // "*.*" must be tested first, as it also starts with "*.". For the match README.TXT and the
  // folder C:\B\, "*.*" gives C:\B\README.TXT, and "*.TXT" with the new name "C:\B\*.BAK" gives
  // C:\B\README.BAK.
  const Kind kind = after_star.starts_with("*.*")  ? Kind::kKeepNames
                    : after_star.starts_with("*.") ? Kind::kNewExtension
                                                   : Kind::kNewBase;
  const NameParts wanted = Split(new_name);
  const NameParts old_parts = Split(old_name);
  if (!EnterFolder(ports.dos, old_parts)) return;
  // Attribute 0 finds ordinary files only; hidden files, system files and directories are passed
  // over.
  for (const std::string& match : Matches(ports.dos, old_parts.base + old_parts.extension, 0)) {
    const std::size_t dot = match.rfind('.');
    std::string target = target_folder;
    switch (kind) {
      case Kind::kKeepNames:
        target += match;
        break;
      case Kind::kNewExtension:
        target += match.substr(0, dot) + wanted.extension;
        break;
      case Kind::kNewBase:
        // A match without a dot has no extension to carry over, and substr at npos would throw.
        target += wanted.base + (dot == std::string::npos ? std::string() : match.substr(dot));
        break;
    }
    RenameOneFile(ports, match, target);
  }
}

void RunDelete(EditPorts& ports, std::string name) {
  ports.substitute(name);
  name = InDefaultDir(ports, name);
  if (name.find_first_of("*?") == std::string::npos) {
    DeleteOneFile(ports.dos, name);
    return;
  }
  const PlaceKeeper keeper(ports.dos);
  const NameParts parts = Split(name);
  if (!EnterFolder(ports.dos, parts)) return;
  // The search returns files with these bits in addition to plain ones; without them hidden and
  // system files would be missed. Directories are not asked for.
  constexpr std::uint8_t kFilesOfEveryKind =
      platform::dos::attr::kHidden | platform::dos::attr::kSystem | platform::dos::attr::kArchive;
  for (const std::string& match : Matches(ports.dos, parts.base + parts.extension, kFilesOfEveryKind)) {
    DeleteOneFile(ports.dos, match);
  }
}

}  // namespace

void RenameOneFile(EditPorts& ports, std::string_view from, std::string_view to) {
  Dos& dos = ports.dos;
  if (!Exists(dos, from)) return;
  Error renamed = dos.Rename(from, to);
  if (renamed == Error::kAccessDenied && Exists(dos, to)) {
    // The file that has the name steps aside until from has taken it, and comes back otherwise.
    const platform::dos::Result<std::uint8_t> attributes = dos.GetAttributes(to);
    // A read-only file is not replaced: both files stay and nothing is logged.
    if ((attributes.value & platform::dos::attr::kReadOnly) != 0) return;
    const std::string aside = TemporaryBeside(to);
    // A leftover of that name would make the next rename fail.
    dos.Delete(aside);
    if (dos.Rename(to, aside) != Error::kNone) return;
    renamed = dos.Rename(from, to);
    if (renamed == Error::kNone) {
      DeleteOneFile(dos, aside);
    } else {
      dos.Rename(aside, to);
    }
  }
  if (renamed == Error::kNone) ports.log(RenameRecord(to, from));
}

void RunRenames(EditPorts& ports, const RenameList& renames) {
  for (const RenameEntry& entry : renames) RunRename(ports, entry);
}

void RunDeletes(EditPorts& ports, const TextList& deletes) {
  for (const std::string& name : deletes) RunDelete(ports, name);
}

}  // namespace install
