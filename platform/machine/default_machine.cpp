#include "platform/machine/default_machine.h"

namespace platform::machine {

std::string_view DefaultProfileText() {
  return R"toml(# The embedded default machine. Everything not named here keeps its documented default.
[drives.C]
path = "machine/C"
create = true
)toml";
}

}  // namespace platform::machine
