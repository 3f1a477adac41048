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

  std::optional<std::string> ReadLine(std::size_t size) override {
    std::optional<std::string> line;
    do {
      line = ReadSourceLine(installer_, file_, size);
    } while (!line && RetryOnDiskError(installer_.files_run, 0, FailureConvention::kPointer) == 1);
    return line;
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
  SourceScriptFile script_file(installer, *file);
  RunScriptPasses(installer.script_run, script_file);
  CloseSource(installer, std::move(file));
  return 0;
}

}  // namespace install
