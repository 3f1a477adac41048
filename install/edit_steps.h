#pragma once

// The steps of the main sequence that edit the machine's files, joined to the run: the stored
// lines substituted after the destination entry, RENAME before the installation pass, and after
// it AUTOEXEC.BAT, CONFIG.SYS, ADDTEXT and DELETE.

namespace install {

struct Installer;

// The variables of every stored AUTOEXEC and CONFIG line, replaced once DEFAULTDIR is final.
void SubstituteStoredEditLines(Installer& installer);

void RunRenameStep(Installer& installer);

// AUTOEXEC.BAT (when an AUTOEXEC directive was given), CONFIG.SYS (a CONFIG directive), the
// ADDTEXT entries and the DELETE entries, in this order.
void RunEditSteps(Installer& installer);

// The yes/no questions asked after a change with ASK; true for the yes key.
bool AskKeepConfigSys(Installer& installer);
bool AskKeepAutoexecBat(Installer& installer);

}  // namespace install
