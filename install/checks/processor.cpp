#include "install/checks/processor.h"

#include "platform/hardware/hardware.h"

namespace install {

std::uint16_t DetectProcessor(const platform::hardware::Hardware& hardware) {
  // The machine reports the class that the flag-register test tells apart on real processors
  // (bits 12-15 of FLAGS, the alignment-check bit of EFLAGS).
  switch (hardware.processor()) {
    case platform::hardware::Processor::k8086:
      return 88;
    case platform::hardware::Processor::k286:
      return 286;
    case platform::hardware::Processor::k386:
      return 386;
    case platform::hardware::Processor::k486:
      return 486;
  }
  return 486;
}

}  // namespace install
