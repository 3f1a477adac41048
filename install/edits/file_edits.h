#pragma once

// RENAME and DELETE: files given new names or moved to another folder of their drive, and files
// removed, singly or by wildcard. Each leaves the current drive and directory as it found them;
// failures are silent.

#include <string_view>

#include "install/edits/edit_ports.h"
#include "install/script/settings.h"

namespace install {

// Gives the file from the name to, replacing a file of that name; logs "RENAME: to, from". The
// file that had the name to is removed only once from has taken its place: when from is missing
// or the rename fails, it stays as it was.
void RenameOneFile(EditPorts& ports, std::string_view from, std::string_view to);

// Each entry in order: names substituted and taken to be in DEFAULTDIR when relative, the new
// name's folder made (with its parents), then one file renamed, or by the old name's first '*':
// "*.*" keeps the names, "*.EXT" changes the extensions, "NAME*" changes the base names.
void RunRenames(EditPorts& ports, const RenameList& renames);

// Each entry in order, substituted and taken to be in DEFAULTDIR when relative; a wildcard name
// deletes every match, hidden and system files too. A file that cannot be deleted has its
// attributes cleared and is deleted again. Nothing is logged.
void RunDeletes(EditPorts& ports, const TextList& deletes);

}  // namespace install
