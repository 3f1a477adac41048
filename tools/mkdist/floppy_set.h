#pragma once

// Writing a distribution as a set of floppy images. The install script decides what goes on
// which disk, as the installer reads the disks: the first holds the program file, the script and
// every input that no FILE line names (an introduction picture ...), then the files of the FILE
// lines in the installer's order; each INSERTDISK line starts the next disk, labelled as the line
// says. A shrink archive that does not fit on the rest of a disk is split into volumes that fill
// it and the next disks, one INSERTDISK line right after its FILE line for each of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/status.h"
#include "tools/mkdist/distribution_writer.h"

namespace mkdist {

struct FloppiesOptions {
  // The folder the images go to, with the program file's DOS name on the first disk: the images
  // of "dist/SETUP.EXE" are dist/DISK1.IMG, dist/DISK2.IMG ...
  std::filesystem::path output_path;
  std::optional<std::filesystem::path> image_path;  // none: a small stub program (program_stub.h)
  std::string first_label = "DISK1";
  std::uint32_t kilobytes = 1440;  // one of kFloppyKilobytes
  std::vector<InputFile> inputs;   // the script, named after the program with ".CFG", among them
};

struct FloppyImage {
  std::filesystem::path path;
  std::string label;
  std::vector<std::string> names;  // the files on it, in the order they were written
};

// Lays out every disk in memory and checks the script before anything is written, then writes
// the images side by side (each to a temporary, all renamed into place at the end). Fails with a
// message, and writes nothing, when an input is refused as mkdist create refuses it, a file does
// not fit, the script lacks an INSERTDISK line it needs, names a file that is not an input, or
// gives a disk no label, the label of another disk, or one that depends on an IF.
tools::Status CreateFloppies(const FloppiesOptions& options, std::vector<FloppyImage>& written);

}  // namespace mkdist
