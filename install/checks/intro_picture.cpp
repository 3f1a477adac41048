/*
 * Draws a PCX file on the emulated video adapter and brings the text screen back afterwards.
 * ShowIntroPicture saves the screen in a scope object, DrawPicture opens the file, and
 * DrawPictureFrom checks the header, sets the mode, loads the colours and then decodes and writes
 * one line at a time. A failure at any step returns false, which skips the wait, and the scope
 * object restores the screen on the way out. PictureReader supplies the clipped line length and
 * edge mask that DrawLine depends on.
 */
#include "install/checks/intro_picture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace install {

namespace {

namespace video = platform::video;
namespace dos = platform::dos;

using video::k256ColourMode;
using video::kCga2ColourMode;
using video::kCga4ColourMode;
constexpr std::uint8_t kAllPlanes = 0x0F;
constexpr int kSecondsPerDay = 24 * 60 * 60;

// Owns the DOS handle and closes it on destruction; copying is deleted because two owners would
// close the same handle twice.
class DosPictureFile final : public PictureSource {
 public:
  DosPictureFile(dos::Dos& dos, dos::Handle handle) : dos_(dos), handle_(handle) {}
  ~DosPictureFile() override { dos_.Close(handle_); }
  DosPictureFile(const DosPictureFile&) = delete;
  DosPictureFile& operator=(const DosPictureFile&) = delete;

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    const auto read = dos_.Read(handle_, buffer);
    // An error looks like the end of the file: callers see fewer bytes than they asked for and
    // stop.
    return read.ok() ? read.value : 0;
  }
  bool Seek(std::uint32_t offset) override {
    return dos_.Seek(handle_, static_cast<std::int32_t>(offset), dos::SeekOrigin::kStart).ok();
  }
  std::optional<std::uint32_t> Size() override {
    // Finding the size moves the file position to the end, so a caller must seek before its next
    // read, as PictureReader does.
    const auto size = dos_.Seek(handle_, 0, dos::SeekOrigin::kEnd);
    if (!size.ok()) return std::nullopt;
    return size.value;
  }

 private:
  dos::Dos& dos_;
  dos::Handle handle_;
};

// What going back to the text mode must restore.
struct TextScreen {
  std::uint8_t mode = 3;
  std::vector<video::Cell> cells;
  int cursor_column = 0;
  int cursor_row = 0;
  std::uint16_t cursor_shape = 0;
  bool blink = true;
};

TextScreen SaveTextScreen(const video::Video& screen) {
  TextScreen saved;
  saved.mode = screen.Mode();
  for (int row = 0; row < video::kRows; ++row) {
    // Cells are stored row by row; RestoreTextScreen relies on this order when it computes row *
    // kColumns + column.
    for (int column = 0; column < video::kColumns; ++column) saved.cells.push_back(screen.At(column, row));
  }
  saved.cursor_column = screen.CursorColumn();
  saved.cursor_row = screen.CursorRow();
  saved.cursor_shape = screen.CursorShape();
  saved.blink = screen.Blink();
  return saved;
}

void RestoreTextScreen(video::Video& screen, const TextScreen& saved) {
  if (screen.Mode() == saved.mode && !screen.InGraphicsMode()) return;  // the mode was never changed
  // The mode comes first: a BIOS mode set clears the screen and resets the cursor, so anything
  // restored before it would be lost.
  screen.SetMode(saved.mode);
  for (int row = 0; row < video::kRows; ++row) {
    for (int column = 0; column < video::kColumns; ++column) {
      screen.Put(column, row, saved.cells[static_cast<std::size_t>(row * video::kColumns + column)]);
    }
  }
  screen.SetCursorPosition(saved.cursor_column, saved.cursor_row);
  screen.SetCursorShape(saved.cursor_shape);
  screen.SetBlink(saved.blink);
}

void VideoBios(video::Video& screen, std::uint16_t ax, std::uint16_t bx, std::uint16_t cx = 0,
               std::span<const std::uint8_t> buffer = {}) {
  platform::cpu::Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.buffer = buffer;
  screen.Int10(regs);
}

// A BIOS that supports function 1Bh returns 1Bh in AL. The answer decides whether colours go to
// the DAC or straight into the EGA palette registers.
bool AnswersVgaQuery(video::Video& screen) {
  platform::cpu::Registers regs;
  regs.ax = 0x1B00;
  screen.Int10(regs);
  return regs.al() == 0x1B;
}

// bit 7 of red, green, blue to bits 2, 1, 0; bit 6 to bits 5, 4, 3.
std::uint8_t EgaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Brown as AAh, 55h, 00h: red has bit 7 set, giving 04h, and green has bit 6 set, giving 10h, so
  // the register value is 14h.
  const auto bit = [](std::uint8_t component, int from, int to) { return ((component >> from) & 1) << to; };
  return static_cast<std::uint8_t>(bit(red, 7, 2) | bit(green, 7, 1) | bit(blue, 7, 0) | bit(red, 6, 5) |
                                   bit(green, 6, 4) | bit(blue, 6, 3));
}

// The DAC takes 6 bits per component, the picture has 8.
std::vector<std::uint8_t> DacComponents(std::span<const std::uint8_t> palette) {
  std::vector<std::uint8_t> components(palette.size());
  // FFh becomes 3Fh, the brightest 6-bit value.
  std::transform(palette.begin(), palette.end(), components.begin(),
                 [](std::uint8_t v) { return static_cast<std::uint8_t>(v >> 2); });
  return components;
}

// Writes one decoded line at the given row in the memory layout of the mode: two interleaved banks
// for CGA, one byte per pixel for 256 colours, bit planes for the rest. The buffer is changed, as
// the unused bits of the last shown byte are cleared in it.
void DrawLine(video::Video& screen, const PictureReader& reader, std::span<std::uint8_t> buffer, int row) {
  const std::uint16_t count = reader.bytes_per_line;
  if (count == 0) return;
  if (reader.mode == kCga4ColourMode || reader.mode == kCga2ColourMode) {
    buffer[count - 1] &= reader.last_byte_mask;
    // Even and odd rows lie in separate banks: row 5 is the third line of the odd bank, at
    // kCgaOddRowsOffset + 2 * kCgaRowBytes.
    const int offset = (row % 2) * video::kCgaOddRowsOffset + (row / 2) * video::kCgaRowBytes;
    screen.WriteMemory(video::kCgaSegment, static_cast<std::uint16_t>(offset), buffer.first(count));
    return;
  }
  if (reader.mode == k256ColourMode) {
    const int width = video::GeometryOf(k256ColourMode).width;
    screen.WriteMemory(video::kEgaSegment, static_cast<std::uint16_t>(row * width), buffer.first(count));
    return;
  }
  const int row_bytes = video::GeometryOf(reader.mode).width / 8;
  // Zero in the graphics mode register selects write mode 0, in which the bytes reach the planes
  // as they are.
  screen.OutPort(video::kGraphicsIndexPort, video::kGraphicsModeRegister);
  screen.OutPort(video::kGraphicsDataPort, 0);
  for (int plane = 0; plane < reader.header.planes; ++plane) {
    // Planes follow each other at the file's line length, not at the shown length: a 656-pixel
    // line has 82 bytes per plane of which 80 are shown, so plane 2 starts at byte 164.
    std::span<std::uint8_t> bytes =
        buffer.subspan(static_cast<std::size_t>(plane) * reader.header.bytes_per_line, count);
    bytes[count - 1] &= reader.last_byte_mask;
    screen.OutPort(video::kSequencerIndexPort, video::kMapMaskRegister);
    // All planes share one address range, so the map mask must single out the plane before its
    // bytes are written; plane 2 gives mask 4.
    screen.OutPort(video::kSequencerDataPort, static_cast<std::uint8_t>(1 << plane));
    screen.WriteMemory(video::kEgaSegment, static_cast<std::uint16_t>(row * row_bytes), bytes);
  }
  // Later writes would reach only the last plane if the mask were left as it is.
  screen.OutPort(video::kSequencerIndexPort, video::kMapMaskRegister);
  screen.OutPort(video::kSequencerDataPort, kAllPlanes);
}

int SecondsOfDay(platform::time::Clock& clock) {
  const platform::time::LocalDateTime now = clock.Now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

// Until a key or the seconds have passed; the time of day starts again at midnight, so the
// seconds are counted from the start modulo one day.
void WaitForKeyOrSeconds(const PictureDevices& devices, std::int16_t seconds) {
  const int start = SecondsOfDay(devices.clock);
  while (!devices.keyboard.PeekKey()) {
    // The keyboard is checked first, so a key already waiting is consumed even when the seconds
    // are negative.
    if (seconds < 0) return;
    // Started at 23:59:55 (86395) and now at 00:00:03 (3), the difference plus one day is 8
    // seconds. With 0 seconds only a key ends the loop.
    if (seconds > 0 && (SecondsOfDay(devices.clock) - start + kSecondsPerDay) % kSecondsPerDay >= seconds)
      return;
    devices.idle();
  }
  // Takes the key out of the keyboard, since PeekKey only looked at it.
  devices.keyboard.ReadKey();
}

}  // namespace

// Call this after the mode is set, because a BIOS mode set loads default colours over whatever was
// there.
bool LoadPicturePalette(video::Video& screen, std::span<const std::uint8_t> palette, std::uint8_t mode) {
  if (mode == kCga4ColourMode || mode == kCga2ColourMode) {
    if (palette.size() < 4) return false;
    // The background is the upper half of the first red byte: B0h gives colour 11. Entries 0 and 3
    // are the only ones used, hence the minimum of 4 bytes.
    VideoBios(screen, 0x0B00, static_cast<std::uint16_t>(palette[0] >> 4));
    if (mode == kCga4ColourMode) {
      const int bits = (palette[3] >> 5) & 0x03;  // bit 5 alone: 1, bit 6 alone: 2
      VideoBios(screen, 0x0B00, static_cast<std::uint16_t>(0x0100 | bits));
    }
    return true;
  }
  if (mode == k256ColourMode) {
    if (palette.size() < kPcxFullPaletteBytes) return true;  // the mode's own colours stay
    // BX is the first DAC register and CX the number of registers to load.
    VideoBios(screen, 0x1012, 0, video::kDacRegisters, DacComponents(palette.first(kPcxFullPaletteBytes)));
    return true;
  }
  if (mode < 13 || mode > 18 || palette.size() < kPcxHeaderPaletteBytes) return false;
  std::array<std::uint8_t, video::kPaletteRegisters + 1> registers{};  // the last is the overscan: 0
  if (AnswersVgaQuery(screen)) {
    // The DAC registers 0-15 show the 16 colours only when palette register i selects DAC
    // register i; the mode's own palette registers point at others (6 at 14h, 8-15 at 38h-3Fh).
    for (int i = 0; i < video::kPaletteRegisters; ++i) registers[i] = static_cast<std::uint8_t>(i);
    VideoBios(screen, 0x1002, 0, 0, registers);
    VideoBios(screen, 0x1012, 0, video::kPaletteRegisters,
              DacComponents(palette.first(kPcxHeaderPaletteBytes)));
    return true;
  }
  // Without a DAC to load, the colours themselves go into the palette registers, reduced to two
  // bits per component.
  for (int i = 0; i < video::kPaletteRegisters; ++i) {
    registers[i] = EgaPaletteValue(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  }
  VideoBios(screen, 0x1002, 0, 0, registers);
  return true;
}

// The order matters: the mode must be known before the reader is set up, and SetUp may replace the
// header palette, so the colours are loaded only after it.
bool DrawPictureFrom(video::Video& screen, PictureSource& file) {
  std::array<std::uint8_t, kPcxHeaderBytes> header_bytes{};
  if (!file.Seek(0) || file.Read(header_bytes) != header_bytes.size()) return false;
  const PcxHeader header = ParsePcxHeader(header_bytes);
  if (header.manufacturer != kPcxManufacturer || header.encoding != kPcxRunLength) return false;
  const std::uint8_t mode = ChoosePictureMode(header);
  if (mode == 0) return false;
  screen.SetMode(mode);
  // Goes on only when the adapter really entered the mode asked for.
  if (screen.Mode() != mode) return false;
  PictureReader reader(file, header, mode);
  if (!reader.SetUp()) return false;
  // Holds one line of all planes, padding included, because the decoder has to consume every
  // stored byte even where the screen shows fewer.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(header.planes) * header.bytes_per_line);
  if (header.version != kPcxVersionWithoutPalette && !LoadPicturePalette(screen, reader.palette, mode)) {
    return false;
  }
  // Lines below the screen are cut off, so they are not read either.
  const int rows = std::min(header.height(), video::GeometryOf(mode).height);
  for (int row = 0; row < rows; ++row) {
    if (!DecodePictureLine(reader, line)) return false;
    DrawLine(screen, reader, line, row);
  }
  return true;
}

bool DrawPicture(video::Video& screen, dos::Dos& dos, std::string_view path) {
  const auto opened = dos.Open(path, dos::OpenMode::kRead);
  if (!opened.ok()) return false;
  // From here on the handle is closed on every return.
  DosPictureFile file(dos, opened.value);
  return DrawPictureFrom(screen, file);
}

void ShowIntroPicture(const PictureDevices& devices, std::string_view path, std::int16_t seconds) {
  // Also when the run ends during the wait, so that its last screen is the text screen.
  class TextScreenKeeper {
   public:
    // Saving in the constructor and restoring in the destructor covers leaving by an exception
    // too.
    explicit TextScreenKeeper(video::Video& screen) : screen_(screen), saved_(SaveTextScreen(screen)) {}
    ~TextScreenKeeper() { RestoreTextScreen(screen_, saved_); }
    TextScreenKeeper(const TextScreenKeeper&) = delete;
    TextScreenKeeper& operator=(const TextScreenKeeper&) = delete;

   private:
    video::Video& screen_;
    TextScreen saved_;
  };
  // Must be created before the drawing, which may change the mode.
  const TextScreenKeeper keeper(devices.video);
  if (DrawPicture(devices.video, devices.dos, path)) WaitForKeyOrSeconds(devices, seconds);
}

}  // namespace install
