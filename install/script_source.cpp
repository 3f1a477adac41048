/*
 * Opens the script from the installation sources and feeds it line by line to the script passes.
 * ReadScript owns the open file for the whole run of the passes, and SourceScriptFile adapts it to
 * the reader interface they expect.
 */
#include "install/script_source.h"

#include <memory>
#include <string>

#include "install/files/disk_errors.h"
#include "install/installer.h"
#include "install/script/script_reader.h"

namespace install {
namespace {

class SourceScriptFile final : public ScriptFile {
 public:
  SourceScriptFile(Installer& installer, SourceFile& file) : installer_(installer), file_(file) {}

  bool ReadLine(std::string& line, std::size_t size) override {
    bool read = false;
    // A failed read is repeated while RetryOnDiskError answers 1; with another answer the caller
    // gets false.
    do {
      read = ReadSourceLine(installer_, file_, size, line);
    } while (!read && RetryOnDiskError(installer_.files_run, 0, FailureConvention::kPointer) == 1);
    return read;
  }

  void Rewind() override { SeekSource(installer_, file_, 0, platform::dos::SeekOrigin::kStart); }

 private:
  Installer& installer_;
  SourceFile& file_;
};

}  // namespace

int ReadScript(Installer& installer, std::string_view script_path) {
  const std::string path = SourcePath(installer, script_path);
  std::unique_ptr<SourceFile> file;
  do {
    file = OpenSource(installer, path);
  } while (!file && RetryOnDiskError(installer.files_run, 0, FailureConvention::kPointer) == 1);
  if (!file) return -1;
  // The adapter only refers to the file, so the file is closed after the passes are done with it.
  SourceScriptFile script_file(installer, *file);
  RunScriptPasses(installer.script_run, script_file);
  CloseSource(installer, std::move(file));
  return 0;
}

}  // namespace install
