/*
 * Deletes the target, where a missing one is no error, then renames the temporary; any other
 * delete error skips the rename.
 */
#include "uninstall/edits/replace_file.h"

namespace uninstall {

platform::dos::Error ReplaceFile(platform::dos::Dos& dos, std::string_view temporary,
                                 std::string_view target) {
  using platform::dos::Error;
  const Error deleted = dos.Delete(target);
  if (deleted != Error::kNone && deleted != Error::kFileNotFound) return deleted;
  return dos.Rename(temporary, target);
}

}  // namespace uninstall
