/*
 * Drives the text screen through video interrupt 10h: each operation loads a register set, with
 * the service number in AH, and passes it to Video. Strings are converted to code page 437 and
 * then sent one character at a time through the teletype, while fields, boxes and clearing use
 * service 09h, which writes attributes but leaves the cursor in place. A field therefore goes in a
 * fixed order: position, paint, print. Screen stores nothing but the interrupt table reference;
 * cursor and mode are asked of the BIOS when needed.
 */
#include "setup/screen.h"

#include "platform/dos/code_page.h"

namespace setup {

namespace {

constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint8_t kBell = 7;
constexpr std::uint16_t kHiddenCursorShape = 0x2000;  // start line with bit 5 set

struct BoxCharacters {
  std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
constexpr BoxCharacters kSingleBox = {218, 196, 191, 179, 192, 217};
constexpr BoxCharacters kDoubleBox = {201, 205, 187, 186, 200, 188};

std::string Cp437(std::string_view text) {
  return platform::dos::Utf8ToCp437(text, '?');
}

// Digits come out lowest first, so each goes in at the front. The test at the end of the loop
// makes 0 print as "0" instead of nothing.
std::string Number(unsigned value, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % base]);
    value /= base;
  } while (value != 0);
  return digits;
}

}  // namespace

// Counts after conversion, since UTF-8 takes more bytes than cells: "Unità" is 6 bytes but 5
// cells.
int TextWidth(std::string_view text) {
  return static_cast<int>(Cp437(text).size());
}

// Normal 07h becomes 0Fh; on reverse video 70h the extra bit would change the text colour, so that
// one is kept.
std::uint8_t FieldAttribute(std::uint8_t attribute) {
  return attribute == kSelected ? attribute : static_cast<std::uint8_t>(attribute | kIntensity);
}

std::string MiniFormat(std::string_view format, std::initializer_list<PrintArgument> arguments) {
  // format is pointed at this converted copy, which has to live until the loop ends.
  const std::string format_cp437 = Cp437(format);
  format = format_cp437;
  std::string out;
  auto argument = arguments.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end is copied as it is.
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    std::size_t width = 0;
    ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
      width = width * 10 + (format[i++] - '0');
    // A format that ends within a conversion, such as "%5", stops here with what was built so far.
    if (i >= format.size()) break;
    const char conversion = format[i];
    // When the arguments run out, the rest of the format is dropped; "%%" needs no argument and
    // still works.
    if (argument == arguments.end() && conversion != '%') break;
    std::string text;
    switch (conversion) {
      case 'd':
      case 'x':
        // An argument of another type counts as 0 here and as empty text for %c and %s, but is
        // used up all the same. With "%5d", 42 becomes three blanks and "42"; a longer number is
        // not cut.
        text = Number(std::holds_alternative<unsigned>(*argument) ? std::get<unsigned>(*argument) : 0,
                      conversion == 'd' ? 10 : 16);
        if (text.size() < width) text.insert(0, width - text.size(), ' ');
        ++argument;
        break;
      case 'c':
        // The character is taken as a code page 437 byte, without conversion.
        if (std::holds_alternative<char>(*argument)) text = std::string(1, std::get<char>(*argument));
        ++argument;
        break;
      case 's':
        if (std::holds_alternative<std::string_view>(*argument))
          text = Cp437(std::get<std::string_view>(*argument));
        ++argument;
        break;
      default:
        // "%%" gives one percent sign, and an unknown conversion letter prints itself without
        // using up an argument.
        text = std::string(1, conversion);
        break;
    }
    out += text;
  }
  return out;
}

Screen::Screen(platform::cpu::InterruptTable& interrupts) : interrupts_(interrupts) {}

void Screen::Video(platform::cpu::Registers& regs) {
  interrupts_.Call(kVideoInterrupt, regs);
}

void Screen::SetVideoMode(std::uint8_t mode) {
  platform::cpu::Registers regs;
  regs.ax = mode;
  Video(regs);
}

std::uint8_t Screen::VideoMode() {
  platform::cpu::Registers regs;
  // Service 0Fh returns the mode in AL and the active page in BH, which DisplayPage reads with the
  // same call.
  regs.ax = 0x0F00;
  Video(regs);
  return regs.al();
}

std::uint8_t Screen::DisplayPage() {
  platform::cpu::Registers regs;
  regs.ax = 0x0F00;
  Video(regs);
  return regs.bh();
}

void Screen::SelectPage(std::uint8_t page) {
  platform::cpu::Registers regs;
  regs.ax = static_cast<std::uint16_t>(0x0500 | page);
  Video(regs);
}

void Screen::HideCursor() {
  SetCursorShape(kHiddenCursorShape);
}

void Screen::SetCursorPos(int column, int row) {
  platform::cpu::Registers regs;
  regs.ax = 0x0200;
  // DH takes the row and DL the column: column 26, row 14 is 0E1Ah.
  regs.dx = static_cast<std::uint16_t>(row << 8 | column);
  Video(regs);
}

int Screen::CursorColumn() {
  return Cursor().column;
}

CursorState Screen::Cursor() {
  platform::cpu::Registers regs;
  regs.ax = 0x0300;
  Video(regs);
  return {regs.dl(), regs.dh(), regs.cx};
}

// Takes what Cursor returned, so a caller can save the cursor, draw, and put it back.
void Screen::RestoreCursor(const CursorState& cursor) {
  SetCursorShape(cursor.shape);
  SetCursorPos(cursor.column, cursor.row);
}

void Screen::ShowCursor(std::uint8_t start_line, std::uint8_t end_line) {
  SetCursorShape(static_cast<std::uint16_t>(start_line << 8 | end_line));
}

void Screen::SetCursorShape(std::uint16_t shape) {
  platform::cpu::Registers regs;
  regs.ax = 0x0100;
  regs.cx = shape;
  Video(regs);
}

void Screen::FillCells(int column, int row, int count, std::uint8_t character, std::uint8_t attribute) {
  SetCursorPos(column, row);
  platform::cpu::Registers regs;
  regs.ax = static_cast<std::uint16_t>(0x0900 | character);
  // The attribute goes to BL and leaves BH, the page number, at 0. The cursor stays on the first
  // cell filled.
  regs.bx = attribute;
  regs.cx = static_cast<std::uint16_t>(count);
  Video(regs);
}

void Screen::PaintCells(int count, std::uint8_t attribute) {
  platform::cpu::Registers regs;
  regs.ax = 0x0900 | ' ';
  regs.bx = attribute;
  regs.cx = static_cast<std::uint16_t>(count);
  Video(regs);
}

// The teletype moves the cursor on and obeys control codes such as 7, 8, 10 and 13 instead of
// showing them; Bell relies on this.
void Screen::PrintChar(std::uint8_t character) {
  platform::cpu::Registers regs;
  regs.ax = static_cast<std::uint16_t>(0x0E00 | character);
  Video(regs);
}

void Screen::Print(std::string_view text) {
  for (const char c : Cp437(text)) PrintChar(static_cast<std::uint8_t>(c));
}

void Screen::DrawField(int column, int row, int width, std::string_view text, std::uint8_t attribute) {
  SetCursorPos(column, row);
  // Painting has to come before the text, because the teletype takes over the attribute already in
  // each cell. Text longer than width runs on into unpainted cells.
  PaintCells(width, FieldAttribute(attribute));
  Print(text);
}

void Screen::MiniPrintf(std::string_view format, std::initializer_list<PrintArgument> arguments) {
  // MiniFormat already returns code page 437 bytes, so they go straight to PrintChar; Print would
  // convert them a second time.
  for (const char c : MiniFormat(format, arguments)) PrintChar(static_cast<std::uint8_t>(c));
}

void Screen::DrawBox(int left, int top, int right, int bottom, BoxLine line) {
  const BoxCharacters& box = line == BoxLine::kDouble ? kDoubleBox : kSingleBox;
  // Cells between the corners: left 26 and right 50 leave 23. Only the frame is drawn, and what is
  // inside stays on the screen.
  const int inner = right - left - 1;
  FillCells(left, top, 1, box.top_left, kNormal);
  FillCells(left + 1, top, inner, box.horizontal, kNormal);
  FillCells(right, top, 1, box.top_right, kNormal);
  for (int row = top + 1; row < bottom; ++row) {
    FillCells(left, row, 1, box.vertical, kNormal);
    FillCells(right, row, 1, box.vertical, kNormal);
  }
  FillCells(left, bottom, 1, box.bottom_left, kNormal);
  FillCells(left + 1, bottom, inner, box.horizontal, kNormal);
  FillCells(right, bottom, 1, box.bottom_right, kNormal);
}

void Screen::Clear(int left, int top, int right, int bottom) {
  // Both edges are included, hence the extra 1: columns 26 to 50 are 25 cells.
  for (int row = top; row <= bottom; ++row) FillCells(left, row, right - left + 1, ' ', kNormal);
}

void Screen::Bell() {
  PrintChar(kBell);
}

}  // namespace setup
