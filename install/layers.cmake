# The layers of install/, lowest first (install/README.md): a subfolder includes only the
# platform, the codec, its own folder and the layers before it; the files at the top of install/
# are the run itself, and no subfolder includes them.
set(LAYERS ui script edits files checks)

# Upward includes that are still there, to be taken out one by one (never added to).
set(KNOWN_UPWARD
  "install/files/buffers.cpp -> install/installer.h"
  "install/files/commands.cpp -> install/installer.h"
  "install/files/console_hooks.cpp -> install/installer.h"
  "install/files/copy_file.cpp -> install/installer.h"
  "install/files/copy_file.h -> install/payload.h"
  "install/files/disk_errors.cpp -> install/installer.h"
  "install/files/disk_prompt.cpp -> install/installer.h"
  "install/files/ensure_directory.cpp -> install/installer.h"
  "install/files/external_decompressor.cpp -> install/installer.h"
  "install/files/installation_pass.cpp -> install/installer.h"
  "install/files/overwrite.cpp -> install/installer.h"
  "install/files/retried_calls.cpp -> install/installer.h"
  "install/files/retried_calls.h -> install/payload.h"
  "install/files/shrink_archive.cpp -> install/installer.h"
  "install/files/shrink_archive.h -> install/payload.h"
)
