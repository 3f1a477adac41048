/*
 * Builds the whole frame in one string and hands it to the stream in a single write, so the
 * header, the glyph rows and the optional attribute rows and cursor line go out together.
 */
#include "platform/frontend/frame_writer.h"

#include <cstdio>
#include <string>

#include "platform/text/cp437.h"

namespace platform::frontend {

void WriteFrame(std::ostream& out, int number, std::string_view event, const ScreenImage& image,
                FrameAttributes attributes) {
  std::string text = "=== frame " + std::to_string(number) + ": " + std::string(event) + " ===\n";
  for (int row = 0; row < image.rows; ++row) {
    for (int column = 0; column < image.columns; ++column) {
      text::AppendUtf8(text, text::Cp437Glyph(image.At(column, row).character));
    }
    text += '\n';
  }
  if (attributes == FrameAttributes::kWith) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int row = 0; row < image.rows; ++row) {
      for (int column = 0; column < image.columns; ++column) {
        const std::uint8_t attribute = image.At(column, row).attribute;
        // High nibble first: attribute 0x1F becomes "1F".
        text += kHex[attribute >> 4];
        text += kHex[attribute & 0x0F];
      }
      text += '\n';
    }
    // Two ints of up to 11 characters and an unsigned of up to 8 hex digits need 41 bytes with the
    // terminator, so the line is never cut.
    char cursor[48];
    const unsigned shape = image.cursor_hidden() ? video::kCursorHidden : image.cursor_shape;
    std::snprintf(cursor, sizeof cursor, "cursor %d %d %04X\n", image.cursor_column + 1, image.cursor_row + 1,
                  shape);
    text += cursor;
  }
  out << text;
  out.flush();  // a run that dies later still leaves its frames
}

}  // namespace platform::frontend
