/*
 * Expands an archive by running an outside program while its console output is confined to a
 * framed window. RunDecompressor builds the command line, saves the screen, opens the window and
 * runs the command inside a ConsoleHooksScope. The scope ties the interrupt hooks to that one run,
 * and the screen is restored only after they are gone.
 */
#include "install/files/external_decompressor.h"

#include "install/files/commands.h"
#include "install/files/console_hooks.h"
#include "install/files/files_run.h"
#include "install/ui/progress.h"
#include "install/ui/screen.h"
#include "platform/video/text_output.h"

namespace install {
namespace {

// The window and, in BIOS coordinates, its interior.
constexpr int kWindowColumn = 5, kWindowRow = 17, kWindowWidth = 72, kWindowHeight = 7;
// The window covers columns 5 to 76 and rows 17 to 23 counted from 1. Its frame takes one cell on
// each side, leaving columns 6 to 75 and rows 18 to 22, which are these values counted from 0.
// They must change together with the window constants above.
constexpr std::uint8_t kInteriorLeft = 5, kInteriorTop = 17, kInteriorRight = 74, kInteriorBottom = 21;

std::string_view PkwarePolicy(OverwriteMode overwrite) {
  switch (overwrite) {
    case OverwriteMode::kYes:
      return "-o ";
    case OverwriteMode::kNew:
      return "-n ";
    case OverwriteMode::kNo:
    case OverwriteMode::kAsk:
      break;
  }
  return "";
}

// The hooks are removed however the run ends: an exit from inside the child's run (a key script
// running out) must not leave the vectors pointing at this run's hooks.
class ConsoleHooksScope {
 public:
  // The flag is set before the vectors change, so the child's first output already follows it.
  ConsoleHooksScope(FilesRun& run, std::uint8_t attribute) : run_(run) {
    SetColumnZeroNewline(run_, true);
    InstallConsoleHooks(run_, attribute, kInteriorLeft, kInteriorTop, kInteriorRight, kInteriorBottom);
    // An exit from the screen while the child runs removes the hooks before it shows its message.
    cleanup_ = run_.exits.Register([&run = run_] { RemoveConsoleHooks(run); });
  }
  ~ConsoleHooksScope() {
    // The exit action refers to the run, so it is withdrawn before the normal removal. If an exit
    // has already removed the hooks, the second removal does nothing.
    run_.exits.Unregister(cleanup_);
    RemoveConsoleHooks(run_);
    SetColumnZeroNewline(run_, false);
  }
  ConsoleHooksScope(const ConsoleHooksScope&) = delete;
  ConsoleHooksScope& operator=(const ConsoleHooksScope&) = delete;

 private:
  FilesRun& run_;
  std::size_t cleanup_ = 0;
};

}  // namespace

// For A:\X.ZIP into C:\APP with overwriting on, the PKWARE line is pkunzip A:\X.ZIP -d -o C:\APP\.
// A self-extracting archive takes the place of the program name; in the LHA case it gets no
// overwrite switch.
std::string DecompressorCommandLine(Compression compression, EntryCompression kind, OverwriteMode overwrite,
                                    std::string_view source, std::string_view destination) {
  const std::string target = std::string(destination) + "\\";
  if (compression == Compression::kLha) {
    if (kind == EntryCompression::kSelfExtract) return std::string(source) + " " + target;
    return std::string("lha x ") + (overwrite == OverwriteMode::kYes ? "/c1 " : "") + std::string(source) +
           " " + target;
  }
  const std::string options = " -d " + std::string(PkwarePolicy(overwrite)) + target;
  if (kind == EntryCompression::kSelfExtract) return std::string(source) + options;
  return "pkunzip " + std::string(source) + options;
}

void RunDecompressor(FilesRun& run, const FileEntry& entry, std::string_view base, std::string_view source,
                     std::string_view destination) {
  const std::string line = DecompressorCommandLine(run.settings.compression, entry.compression,
                                                   entry.overwrite, source, destination);
  ShowInstalling(run.screen, run.progress, base);
  run.screen.SaveState();
  const ColorPair colours = run.settings.colors.window;
  OpenWindow(run.screen, FrameStyle::kSingle, kWindowColumn, kWindowRow, kWindowWidth, kWindowHeight,
             colours);
  // The BIOS attribute holds the background above the low four bits: background 1 and foreground
  // 15 give 31. The remainder keeps a larger foreground value from spilling into the background.
  const auto attribute = static_cast<std::uint8_t>(colours.background * 16 + colours.foreground % 16);
  {
    // The inner block ends this object before the window is painted over, so the installer's own
    // drawing no longer passes through the hooks.
    const ConsoleHooksScope hooks(run, attribute);
    run.text.GotoXY(1, 1);
    RunCommand(run, line);
  }
  PaintBackground(run.screen, kWindowColumn, kWindowRow, kWindowWidth, kWindowHeight);
  run.screen.RestoreState();
  RequestProgressRedraw(run.progress);
}

}  // namespace install
