/*
 * Models the memory and colour registers of the graphics modes and turns them into a picture on
 * request. Reset selects the mode, creates the planes when first needed and loads default
 * registers; Write and Read then interpret an address according to that mode. Planar accesses also
 * depend on the port registers and on the latches, which a read fills and later writes use. Image
 * decodes the memory afresh at each call into one colour number per pixel, with a matching RGB
 * palette.
 */
#include "platform/video/graphics.h"

#include <algorithm>

namespace platform::video {

namespace {

// Bits of cga_colour_: the low four hold a colour number, bit 4 brightens the other colours of a
// four-colour picture, and bit 5 chooses between its two palettes.
constexpr std::uint8_t kCgaIntensity = 0x10;
constexpr std::uint8_t kCgaPaletteOne = 0x20;
constexpr std::uint8_t kFullComponent = 63;

bool IsPlanarMode(std::uint8_t mode) {
  return mode >= 13 && mode <= 18;
}

bool IsCgaMode(std::uint8_t mode) {
  return mode == kCga4ColourMode || mode == kCga2ColourMode;
}

// A palette register value (bits 0-2 primary blue, green, red; bits 3-5 the secondary ones) as
// an EGA display shows it; mode 15's monochrome display knows only video (bit 3) and intensity
// (bit 4).
Dac6 PaletteColour(std::uint8_t mode, std::uint8_t value) {
  if (mode == kMonochrome350Mode) {
    const auto level =
        static_cast<std::uint8_t>(((value & 0x08) != 0 ? 42 : 0) + ((value & 0x10) != 0 ? 21 : 0));
    return {level, level, level};
  }
  // A primary bit adds 42 and a secondary one 21, together the full 63. Value 0x14 has primary red
  // and secondary green, so it gives 42, 21, 0: brown.
  const auto component = [value](int primary_bit, int secondary_bit) {
    return static_cast<std::uint8_t>(((value >> primary_bit) & 1) * 42 + ((value >> secondary_bit) & 1) * 21);
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

// The 16 colours of the CGA, brown instead of dark yellow.
Dac6 CgaColour(int index) {
  const auto intensity = static_cast<std::uint8_t>((index & 0x08) != 0 ? 21 : 0);
  const auto component = [&](int bit) {
    return static_cast<std::uint8_t>(((index & bit) != 0 ? 42 : 0) + intensity);
  };
  Dac6 colour{component(4), component(2), component(1)};
  // Halves green for dark yellow alone; its bright form, 14, stays 63, 63, 21.
  if ((index & 0x0F) == 6) colour.green = 21;
  return colour;
}

// The DAC of mode 19 as the VGA BIOS loads it: the 16 CGA colours, 16 greys, then 24 hues at
// three saturations for each of three intensities, and 8 blacks.
std::array<Dac6, kDacRegisters> DefaultDac() {
  std::array<Dac6, kDacRegisters> dac{};
  for (int i = 0; i < 16; ++i) dac[i] = CgaColour(i);
  static constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  // Three rows per intensity, one for each saturation. The first and last entries of a row are the
  // lowest and highest component of its hues.
  static constexpr std::uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int index = 32;
  for (const auto& level : kLevels) {
    const std::uint8_t low = level[0];
    const std::uint8_t high = level[4];
    // Blue to magenta, to red, to yellow, to green, to cyan and back towards blue.
    for (int k = 0; k < 4; ++k) dac[index++] = {level[k], low, high};
    for (int k = 0; k < 4; ++k) dac[index++] = {high, low, level[4 - k]};
    for (int k = 0; k < 4; ++k) dac[index++] = {high, level[k], low};
    for (int k = 0; k < 4; ++k) dac[index++] = {level[4 - k], high, low};
    for (int k = 0; k < 4; ++k) dac[index++] = {low, high, level[k]};
    for (int k = 0; k < 4; ++k) dac[index++] = {low, level[4 - k], high};
  }
  return dac;
}

bool HasPaletteRegisters(Adapter adapter) {
  return adapter == Adapter::kEga || adapter == Adapter::kVga;
}

std::uint8_t RotateRight(std::uint8_t value, int count) {
  // Bits leaving at the right come back at the left: 0x01 by 1 gives 0x80. For a count of 0 the
  // left shift by 8 falls outside the mask, and the value is unchanged.
  count &= 7;
  return static_cast<std::uint8_t>((value >> count | value << (8 - count)) & 0xFF);
}

}  // namespace

Rgb ToRgb(Dac6 colour) {
  const auto scale = [](std::uint8_t v) {
    v &= kFullComponent;
    // Repeats the top two bits at the bottom so that the six-bit range fills the eight-bit one: 63
    // becomes 255, where a plain shift would stop at 252; 42 becomes 170.
    return static_cast<std::uint8_t>(v << 2 | v >> 4);
  };
  return {scale(colour.red), scale(colour.green), scale(colour.blue)};
}

bool IsGraphicsMode(std::uint8_t mode) {
  return IsCgaMode(mode) || IsPlanarMode(mode) || mode == k256ColourMode;
}

bool AdapterHasMode(Adapter adapter, std::uint8_t mode) {
  // Modes this code does not treat as graphics are accepted for any adapter; the caller learns
  // nothing about them here.
  if (!IsGraphicsMode(mode)) return true;
  switch (adapter) {
    case Adapter::kMda:
    case Adapter::kHercules:
      return false;
    case Adapter::kCga:
      return IsCgaMode(mode);
    case Adapter::kEga:
      return mode <= 16;
    case Adapter::kMcga:
      return IsCgaMode(mode) || mode == kTwoColour480Mode || mode == k256ColourMode;
    case Adapter::kVga:
      return true;
  }
  return false;
}

ModeGeometry GeometryOf(std::uint8_t mode) {
  switch (mode) {
    case kCga4ColourMode:
    case 13:
    case k256ColourMode:
      return {320, 200};
    case kCga2ColourMode:
    case 14:
      return {640, 200};
    case 15:
    case 16:
      return {640, 350};
    case 17:
    case 18:
      return {640, 480};
    default:
      return {};
  }
}

Graphics::Graphics(Adapter adapter) : adapter_(adapter) {
  Reset(mode_, false);
}

void Graphics::Reset(std::uint8_t mode, bool keep_memory) {
  mode_ = mode;
  // The planes are made, zeroed, when a graphics mode first needs them: a program that stays in
  // text modes does without their 256 KB.
  if (IsGraphicsMode(mode) && planes_[0].empty()) {
    for (auto& plane : planes_) plane.assign(kPlaneBytes, 0);
  } else if (!keep_memory) {
    for (auto& plane : planes_) std::fill(plane.begin(), plane.end(), 0);
  }
  sequencer_ = {};
  // All four planes and, below, all eight bits must start enabled: with a zero map mask, planar
  // writes would change nothing. The index registers and latches keep their values across a reset.
  sequencer_[kMapMaskRegister] = 0x0F;
  graphics_controller_ = {};
  graphics_controller_[kBitMask] = 0xFF;
  // Both defaults select the second palette, brightened. The two-colour mode adds colour 15, a
  // white foreground, while the other keeps a black background.
  cga_colour_ = mode == kCga2ColourMode ? 0x3F : 0x30;
  overscan_ = 0;
  for (int i = 0; i < kPaletteRegisters; ++i) {
    if (mode == kMonochrome350Mode) {
      // Pixel bit 0 turns on video and bit 2 intensity: pixel 1 shows level 42, pixel 4 level 21
      // and pixel 5 level 63.
      palette_[i] = static_cast<std::uint8_t>(((i & 1) != 0 ? 0x08 : 0) | ((i & 4) != 0 ? 0x10 : 0));
    } else if (mode == kTwoColour480Mode) {
      palette_[i] = i == 0 ? 0 : 0x3F;
    } else {
      // Pixel 6 gets 0x14, brown. Pixels 8 to 15 get 0x38 to 0x3F, which set the three secondary
      // bits and so give the bright colours.
      palette_[i] = static_cast<std::uint8_t>(i < 8 ? (i == 6 ? 0x14 : i) : 0x30 + i);
    }
  }
  dac_ = DefaultDac();
  if (IsPlanarMode(mode)) {
    // Register i holds the colour that palette value i means on an EGA, so going through the DAC
    // gives the same default picture as the direct route.
    for (int i = 0; i < 64; ++i) dac_[i] = PaletteColour(mode, static_cast<std::uint8_t>(i));
    // Here pixel 1 picks DAC register 1 directly, which the loop above made blue; white is needed
    // for the two-colour picture.
    if (adapter_ == Adapter::kMcga) dac_[1] = {kFullComponent, kFullComponent, kFullComponent};
  }
}

void Graphics::OutPort(std::uint16_t port, std::uint8_t value) {
  if (!HasPaletteRegisters(adapter_)) return;
  switch (port) {
    case kSequencerIndexPort:
      sequencer_index_ = value;
      break;
    case kSequencerDataPort:
      // An index beyond the registers is remembered and reads back, but data sent to it is
      // dropped.
      if (sequencer_index_ < sequencer_.size()) sequencer_[sequencer_index_] = value;
      break;
    case kGraphicsIndexPort:
      graphics_index_ = value;
      break;
    case kGraphicsDataPort:
      if (graphics_index_ < graphics_controller_.size()) graphics_controller_[graphics_index_] = value;
      break;
    default:
      break;
  }
}

std::uint8_t Graphics::InPort(std::uint16_t port) const {
  if (!HasPaletteRegisters(adapter_)) return 0xFF;
  switch (port) {
    case kSequencerIndexPort:
      return sequencer_index_;
    case kSequencerDataPort:
      return sequencer_index_ < sequencer_.size() ? sequencer_[sequencer_index_] : 0xFF;
    case kGraphicsIndexPort:
      return graphics_index_;
    case kGraphicsDataPort:
      return graphics_index_ < graphics_controller_.size() ? graphics_controller_[graphics_index_] : 0xFF;
    default:
      return 0xFF;
  }
}

bool Graphics::Planar() const {
  return IsPlanarMode(mode_);
}

void Graphics::Write(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  if (IsCgaMode(mode_)) {
    if (segment == kCgaSegment && offset < kCgaBytes) planes_[0][offset] = value;
  } else if (segment != kEgaSegment) {
    return;
  } else if (mode_ == k256ColourMode) {
    // One byte per pixel, stored in plane 0 whatever the sequencer and graphics controller
    // registers hold.
    planes_[0][offset] = value;
  } else if (Planar()) {
    WritePlanes(offset, value);
  }
}

// The write modes of the graphics controller: 0 writes the rotated data (or the set/reset colour
// where enabled), 1 the latches, 2 the colour in the data's low bits, 3 the set/reset colour under
// the rotated data as a mask; then the logical function with the latches and the bit mask.
void Graphics::WritePlanes(std::uint16_t offset, std::uint8_t value) {
  const std::uint8_t write_mode = graphics_controller_[kGraphicsModeRegister] & 0x03;
  const std::uint8_t rotate = graphics_controller_[kDataRotate];
  const std::uint8_t set_reset = graphics_controller_[kSetReset];
  const std::uint8_t rotated = RotateRight(value, rotate & 0x07);
  std::uint8_t bit_mask = graphics_controller_[kBitMask];
  // In this mode the data does not supply colour; it narrows which of the eight pixels may change.
  if (write_mode == 3) bit_mask &= rotated;
  for (int plane = 0; plane < 4; ++plane) {
    if ((sequencer_[kMapMaskRegister] & (1 << plane)) == 0) continue;
    const std::uint8_t latch = latches_[plane];
    // Copies eight pixels at once from the last planar read, bypassing the logical function and
    // bit mask but not the map mask above.
    if (write_mode == 1) {
      planes_[plane][offset] = latch;
      continue;
    }
    const auto all_or_none = [](bool set) { return static_cast<std::uint8_t>(set ? 0xFF : 0x00); };
    std::uint8_t data = rotated;
    if (write_mode == 2) {
      // One bit of the value fills the plane's whole byte, so value 5 sets planes 0 and 2 and
      // clears 1 and 3, as far as the masks allow. The rotation is not applied.
      data = all_or_none((value & (1 << plane)) != 0);
    } else if (write_mode == 3 || (graphics_controller_[kEnableSetReset] & (1 << plane)) != 0) {
      data = all_or_none((set_reset & (1 << plane)) != 0);
    }
    switch ((rotate >> 3) & 0x03) {
      case 1:
        data &= latch;
        break;
      case 2:
        data |= latch;
        break;
      case 3:
        data ^= latch;
        break;
      default:
        break;
    }
    // Bits outside the mask come from the latch, not from memory, so a program must read this
    // address first to keep the neighbouring pixels. Data 0xFF with mask 0x80 and latch 0x01
    // stores 0x81.
    planes_[plane][offset] = static_cast<std::uint8_t>((data & bit_mask) | (latch & ~bit_mask));
  }
}

std::uint8_t Graphics::Read(std::uint16_t segment, std::uint16_t offset) {
  if (IsCgaMode(mode_)) return segment == kCgaSegment && offset < kCgaBytes ? planes_[0][offset] : 0xFF;
  if (segment != kEgaSegment) return 0xFF;
  if (mode_ == k256ColourMode) return planes_[0][offset];
  if (!Planar()) return 0xFF;
  // Loads all four latches although one plane is returned: the next write may combine with or copy
  // any of them.
  for (int plane = 0; plane < 4; ++plane) latches_[plane] = planes_[plane][offset];
  return latches_[graphics_controller_[kReadMapSelectRegister] & 0x03];
}

void Graphics::SetCgaColour(std::uint8_t bh, std::uint8_t bl) {
  // Function 0 replaces the low five bits and function 1 the palette bit, each leaving the other's
  // part alone. From 0x30, function 0 with value 1 gives 0x21.
  if (bh == 0) {
    cga_colour_ = static_cast<std::uint8_t>((cga_colour_ & ~0x1F) | (bl & 0x1F));
  } else if (bh == 1) {
    cga_colour_ =
        static_cast<std::uint8_t>((cga_colour_ & ~kCgaPaletteOne) | ((bl & 1) != 0 ? kCgaPaletteOne : 0));
  }
}

void Graphics::SetPaletteRegisters(std::span<const std::uint8_t, kPaletteRegisters + 1> values) {
  // Six bits keep the value within the 64 DAC registers that Reset prepares for planar modes.
  for (int i = 0; i < kPaletteRegisters; ++i) palette_[i] = values[i] & 0x3F;
  overscan_ = values[kPaletteRegisters] & 0x3F;
}

void Graphics::SetDacRegisters(int first, int count, std::span<const std::uint8_t> rgb) {
  const int available = static_cast<int>(rgb.size() / 3);
  for (int i = 0; i < std::min(count, available) && first + i < kDacRegisters; ++i) {
    // Skips a register below 0 but still uses up its triple, so later colours stay with their own
    // registers. An incomplete last triple was already left out of the count.
    if (first + i < 0) continue;
    dac_[first + i] = {static_cast<std::uint8_t>(rgb[3 * i] & kFullComponent),
                       static_cast<std::uint8_t>(rgb[3 * i + 1] & kFullComponent),
                       static_cast<std::uint8_t>(rgb[3 * i + 2] & kFullComponent)};
  }
}

std::vector<Rgb> Graphics::CgaPalette() const {
  if (mode_ == kCga2ColourMode) return {ToRgb({}), ToRgb(CgaColour(cga_colour_ & 0x0F))};
  const int intensity = (cga_colour_ & kCgaIntensity) != 0 ? 8 : 0;
  // The three foreground colours lie two apart: 3, 5, 7 or 2, 4, 6, and 8 higher when bright. The
  // default 0x30 thus gives 11, 13 and 15 on black.
  const int first = (cga_colour_ & kCgaPaletteOne) != 0 ? 3 : 2;
  return {ToRgb(CgaColour(cga_colour_ & 0x0F)), ToRgb(CgaColour(first + intensity)),
          ToRgb(CgaColour(first + 2 + intensity)), ToRgb(CgaColour(first + 4 + intensity))};
}

// EGA: the palette registers straight to the display; VGA: through the DAC; MCGA has no palette
// registers, the pixel picks the DAC register itself.
std::vector<Rgb> Graphics::PlanarPalette() const {
  std::vector<Rgb> palette;
  for (int i = 0; i < kPaletteRegisters; ++i) {
    switch (adapter_) {
      case Adapter::kVga:
        palette.push_back(ToRgb(dac_[palette_[i]]));
        break;
      case Adapter::kMcga:
        palette.push_back(ToRgb(dac_[i]));
        break;
      default:
        palette.push_back(ToRgb(PaletteColour(mode_, palette_[i])));
        break;
    }
  }
  return palette;
}

GraphicsImage Graphics::Image() const {
  GraphicsImage image;
  // This return also protects the decoding below from planes that do not exist yet.
  if (!IsGraphicsMode(mode_)) return image;
  const ModeGeometry geometry = GeometryOf(mode_);
  image.width = geometry.width;
  image.height = geometry.height;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  const std::vector<std::uint8_t>& memory = planes_[0];
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y * image.width)];
    for (int x = 0; x < image.width; ++x) {
      if (IsCgaMode(mode_)) {
        const int bits = mode_ == kCga4ColourMode ? 2 : 1;
        const int pixels_per_byte = 8 / bits;
        // Even rows lie in the first half and odd rows from kCgaOddRowsOffset on, so row 3 is the
        // second row of the odd half. The leftmost pixel has the highest bits: with four colours,
        // x = 5 is in byte 1, shifted right by 4.
        const std::uint8_t byte =
            memory[(y % 2) * kCgaOddRowsOffset + (y / 2) * kCgaRowBytes + x / pixels_per_byte];
        const int shift = 8 - bits * (x % pixels_per_byte + 1);
        row[x] = static_cast<std::uint8_t>((byte >> shift) & ((1 << bits) - 1));
      } else if (mode_ == k256ColourMode) {
        row[x] = memory[y * image.width + x];
      } else {
        // Eight pixels share an address, with the leftmost in bit 7: x = 10 is bit 5 of the row's
        // second byte.
        const int at = y * (image.width / 8) + x / 8;
        const int bit = 7 - x % 8;
        std::uint8_t value = 0;
        for (int plane = 0; plane < 4; ++plane) {
          // The plane number is the bit number within the pixel, so bits set in planes 0 and 3
          // make colour 9.
          value |= static_cast<std::uint8_t>(((planes_[plane][at] >> bit) & 1) << plane);
        }
        // The MCGA's 640 x 480 mode is one bit per pixel, not planes.
        row[x] = adapter_ == Adapter::kMcga ? value & 1 : value;
      }
    }
  }
  // The palette must cover the values stored above: two or four entries for CGA modes, the whole
  // DAC for byte pixels, 16 for planar ones.
  if (IsCgaMode(mode_)) {
    image.palette = CgaPalette();
  } else if (mode_ == k256ColourMode) {
    for (const Dac6& colour : dac_) image.palette.push_back(ToRgb(colour));
  } else {
    image.palette = PlanarPalette();
  }
  return image;
}

}  // namespace platform::video
