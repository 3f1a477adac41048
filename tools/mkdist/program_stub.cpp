#include "tools/mkdist/program_stub.h"

#include <array>
#include <string>

namespace mkdist {

namespace {

constexpr std::size_t kHeaderBytes = 32;  // two paragraphs, no relocations
constexpr std::size_t kPageBytes = 512;
// push cs; pop ds; mov dx, message; mov ah, 09h; int 21h; mov ax, 4C01h; int 21h. The message
// follows the code, at offset 0Eh of the segment.
constexpr std::array<std::uint8_t, 14> kCode = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                                                0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};

void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> ProgramStub(std::string_view program) {
  // Function 09h ends the text at a "$", which a DOS name may hold.
  const std::string name(program.substr(0, program.find('$')));
  const std::string message =
      "This disk set is installed from the host: install --program A:\\" + name + "\r\n$";
  std::vector<std::uint8_t> bytes(kHeaderBytes, 0);
  for (const std::uint8_t byte : kCode) bytes.push_back(byte);
  for (const char c : message) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put16(bytes, 2, bytes.size() % kPageBytes);
  Put16(bytes, 4, (bytes.size() + kPageBytes - 1) / kPageBytes);
  Put16(bytes, 8, kHeaderBytes / 16);
  Put16(bytes, 0x0A, 0x1000);  // 64 KB for the stack at the top of the segment
  Put16(bytes, 0x0C, 0xFFFF);
  Put16(bytes, 0x10, 0xFFFE);  // SS:SP = 0:FFFEh
  Put16(bytes, 0x18, 0x1C);    // where a relocation table would start
  return bytes;
}

}  // namespace mkdist
