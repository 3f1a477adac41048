#pragma once

// The fixed sequence of an installation after the start-up, and the whole run around it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace install {

struct Installer;

// The exit status of a run that went to its end while some files could not be installed (each is
// named on the host's standard error when the installation pass ends).
inline constexpr int kSomeFilesNotInstalled = 3;

// The disk space the installation needs: the global MINDISKSPACE amount plus, for every selected
// item, its own amount (or the global one when it has none). Summed in 64 bits, so that amounts
// beyond 4 GB together are refused instead of wrapping round to a small number.
std::uint64_t DiskSpaceNeeded(const Installer& installer);

// What the progress display counts to: 0 (files, not bytes) when a FILE line carries COMPRESSED or
// SELF-EXTRACT, else the PROGRESSBAR amount when given, else the space needed (at most 4 GB - 1).
std::uint32_t ProgressTotal(const Installer& installer, std::uint64_t space_needed);

// Everything after the start-up: the first screen, the group selection and the questions, the
// destinations and the disk-space check, the installation pass, the last screen and the README,
// the exit commands and the reboot question; returns the status of the final "cls", or
// kSomeFilesNotInstalled when the pass could not install everything. The abnormal ends leave
// through platform::ProgramExit.
int RunMainSequence(Installer& installer);

// One run of install on machine: argv[0] is the program's DOS path, then its arguments. The
// program file is closed at the end however the run ends.
int RunInstall(platform::Machine& machine, const std::vector<std::string>& argv);

}  // namespace install
