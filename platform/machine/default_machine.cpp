/*
 * Supplies the built-in machine as TOML profile text, so that it can be parsed like a profile read
 * from a file.
 */
#include "platform/machine/default_machine.h"

namespace platform::machine {

std::string_view DefaultProfileText() {
  // The raw string ends only at its toml delimiter, so the quotes, backslashes and parentheses of
  // the shell scripts need no escaping. In each args list the last word becomes the script's $0;
  // arguments after it start at $1.
  return R"toml(# The embedded default machine. Everything not named here keeps its documented default.
[drives.C]
path = "machine/C"
create = true

# The CMOS RAM of the machine, kept beside drive C:'s folder; missing, the battery is flat.
[cmos]
image = "machine/CMOS.BIN"

# The decompressors install scripts name: pkunzip runs Debian's unzip, lha runs lhasa's lha, their
# DOS command lines turned into the host tools' by a small shell adapter. "pkunzip ZIP -d [-o|-n]
# DIR\" extracts with unzip's -o or -n (never asking: a run has no keyboard for the child);
# "lha x [/c1] LZH DIR\" with lha's f (overwrite) for /c1.
[programs.pkunzip]
executable = "/bin/sh"
args = ['-c', 'zip=$1; shift; opts=; dest=; for a do case $a in -o|-n) opts="$opts $a";; -d) ;; *) dest=$a;; esac; done; exec unzip ${opts:--n} "$zip" -d "$dest"', 'pkunzip']

[programs.lha]
executable = "/bin/sh"
args = ['-c', 'cmd=$1; shift; force=; case $1 in /c1|/C1) force=f; shift;; esac; exec lha "${cmd}${force}w=$2" "$1"', 'lha']
)toml";
}

}  // namespace platform::machine
