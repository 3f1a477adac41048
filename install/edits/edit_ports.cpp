/*
 * Puts a relative name under DEFAULTDIR: with "C:\APP", "A.TXT" becomes "C:\APP\A.TXT", while
 * "D:A.TXT" stays as it is.
 */
#include "install/edits/edit_ports.h"

namespace install {

std::string InDefaultDir(const EditPorts& ports, std::string_view name) {
  if (name.starts_with('\\') || (name.size() >= 2 && name[1] == ':')) return std::string(name);
  return ports.default_dir + "\\" + std::string(name);
}

}  // namespace install
