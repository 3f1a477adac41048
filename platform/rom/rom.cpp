/*
 * Builds the 64 KB system ROM that programs read, either from an image or from generated contents.
 * MakeRom chooses the base, then lays the configured identification word and version over it.
 * ReadRomImage loads and checks an image separately, and its bytes reach MakeRom through
 * RomConfig. The generated ROM is unprogrammed FFh with the disk tables, identification and
 * version written into it.
 */
#include "platform/rom/rom.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform::rom {

namespace {

constexpr std::uint16_t kNoPrecompensation = 0xFFFF;
constexpr std::uint8_t kMoreThanEightHeads = 0x08;
constexpr std::uint8_t kStandardSectors = 17;

struct Geometry {
  std::uint16_t cylinders;
  std::uint8_t heads;
  std::uint16_t precompensation;
  std::uint16_t landing_zone;
  std::uint8_t sectors;
};

// Types 1-23 of the PC/AT's fixed-disk table; type 15 is reserved (all zero).
constexpr std::array<Geometry, 23> kAtTypes = {{
    {306, 4, 128, 305, kStandardSectors},
    {615, 4, 300, 615, kStandardSectors},
    {615, 6, 300, 615, kStandardSectors},
    {940, 8, 512, 940, kStandardSectors},
    {940, 6, 512, 940, kStandardSectors},
    {615, 4, kNoPrecompensation, 615, kStandardSectors},
    {462, 8, 256, 511, kStandardSectors},
    {733, 5, kNoPrecompensation, 733, kStandardSectors},
    {900, 15, kNoPrecompensation, 901, kStandardSectors},
    {820, 3, kNoPrecompensation, 820, kStandardSectors},
    {855, 5, kNoPrecompensation, 855, kStandardSectors},
    {855, 7, kNoPrecompensation, 855, kStandardSectors},
    {306, 8, 128, 319, kStandardSectors},
    {733, 7, kNoPrecompensation, 733, kStandardSectors},
    {0, 0, 0, 0, 0},
    {612, 4, 0, 663, kStandardSectors},
    {977, 5, 300, 977, kStandardSectors},
    {977, 7, kNoPrecompensation, 977, kStandardSectors},
    {1024, 7, 512, 1023, kStandardSectors},
    {733, 5, 300, 732, kStandardSectors},
    {733, 7, 300, 732, kStandardSectors},
    {733, 5, 300, 733, kStandardSectors},
    {306, 4, 0, 336, kStandardSectors},
}};

// The substitute for types 24-254: every type divisible by 5 is missing, so that a type choice
// has gaps to skip; the others grow with the type number.
Geometry SubstituteType(int type) {
  // Zero cylinders mark the type as absent.
  if (type % 5 == 0) return {0, 0, 0, 0, 0};
  // Type 24 gets 196 cylinders, 11 heads and 17 sectors; type 48 gets 292, 5 and 36. Over types
  // 24-254 heads stay within 2-16 and sectors within 17-63, so the narrowing casts lose nothing.
  const auto cylinders = static_cast<std::uint16_t>(100 + 4 * type);
  return {cylinders, static_cast<std::uint8_t>(2 + type % 15), kNoPrecompensation, cylinders,
          static_cast<std::uint8_t>(type < 48 ? kStandardSectors : 26 + type % 38)};
}

// Low byte first. It writes offset and offset + 1, so the last usable offset is FFFEh.
void PutWord(RomBytes& rom, std::size_t offset, std::uint16_t value) {
  rom[offset] = static_cast<std::uint8_t>(value & 0xFF);
  rom[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Fills one 16-byte entry. Bytes 9-11 are not written and keep what the ROM held before, FFh in
// the built-in one.
void PutType(RomBytes& rom, std::size_t offset, const Geometry& g) {
  PutWord(rom, offset + 0, g.cylinders);
  rom[offset + 2] = g.heads;
  PutWord(rom, offset + 3, 0xFFFF);  // reduced write current: none
  PutWord(rom, offset + 5, g.precompensation);
  rom[offset + 7] = 0;
  // Eight heads still give 0; the 15 heads of type 9 set the flag.
  rom[offset + 8] = g.heads > 8 ? kMoreThanEightHeads : 0;
  PutWord(rom, offset + 12, g.landing_zone);
  rom[offset + 14] = g.sectors;
  rom[offset + 15] = 0;
}

// Always writes exactly four bytes: "1.1" is padded with a blank and a longer text is cut.
void PutVersion(RomBytes& rom, const std::string& version) {
  for (std::size_t i = 0; i < kVersionLength; ++i)
    rom[kVersionOffset + i] = i < version.size() ? static_cast<std::uint8_t>(version[i]) : ' ';
}

}  // namespace

std::string ReadRomImage(const std::string& path, std::vector<std::uint8_t>& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the ROM image " + path;
  // Replaces whatever the vector held, also when a check below fails, so the bytes are valid only
  // if the returned text is empty.
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read the ROM image " + path;
  if (image.size() != kRomSize) return "the ROM image " + path + " must have 65536 bytes";
  return {};
}

RomBytes MakeRom(const RomConfig& config) {
  RomBytes rom;
  // An image of any other size, including an empty one, selects the built-in ROM without an error.
  if (config.image.size() == kRomSize) {
    std::copy(config.image.begin(), config.image.end(), rom.begin());
  } else {
    rom.fill(0xFF);  // unprogrammed ROM
    for (int type = 1; type <= 47; ++type) {
      const Geometry g =
          type <= static_cast<int>(kAtTypes.size()) ? kAtTypes[type - 1] : SubstituteType(type);
      // Type numbers start at 1, table entries at 0: type 1 lands at E401h and type 47 at E6E1h.
      PutType(rom, kFirstTypesOffset + kParameterTableSize * (type - 1), g);
    }
    // Type 48 lands at D2F1h and type 254 at DFD1h, so this table ends below the first one at
    // E401h.
    for (int type = 48; type <= 254; ++type)
      PutType(rom, kHigherTypesOffset + kParameterTableSize * (type - 48), SubstituteType(type));
    PutWord(rom, kIdWordOffset, kDefaultIdWord);
    PutVersion(rom, kDefaultVersion);
  }
  // Applied last, so that configured values win over both an image and the built-in defaults.
  if (config.id_word) PutWord(rom, kIdWordOffset, *config.id_word);
  if (config.version) PutVersion(rom, *config.version);
  return rom;
}

}  // namespace platform::rom
