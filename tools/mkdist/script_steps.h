#pragma once

// What an install script asks of a set of disks: its FILE and INSERTDISK lines in the order the
// installer takes them. The installer reads the lines of an IF block whose condition is a GROUP
// or an $ASKn$ answer after every other line, so their entries come last; lines inside text
// blocks (screens, groups, messages) are text, not directives.

#include <string>
#include <string_view>
#include <vector>

namespace mkdist {

struct ScriptStep {
  enum class Kind : bool { kFile, kDisk };
  Kind kind = Kind::kFile;
  unsigned line = 0;  // from 1
  // kFile: the file part of the name (after its last "\"), upper-cased, wildcards as written.
  std::string name;
  bool has_source = false;  // a SOURCE= option: the file lies in another folder of the disk
  // kDisk: the volume label, as written; empty when the line gives none.
  std::string label;
  // Inside IF ... ENDIF: whether the installer takes the line depends on the machine or the user.
  bool conditional = false;
};

std::vector<ScriptStep> ReadScriptSteps(std::string_view script);

}  // namespace mkdist
