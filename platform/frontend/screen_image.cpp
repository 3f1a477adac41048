/*
 * Copies the video state into a value that stays put while the program goes on changing the
 * screen. Text mode fills the cells and the cursor, graphics mode the picture instead.
 */
#include "platform/frontend/screen_image.h"

namespace platform::frontend {

ScreenImage::ScreenImage(int columns, int rows)
    : columns(columns), rows(rows), cells(static_cast<std::size_t>(columns * rows)) {}

ScreenImage ScreenImage::Of(const video::Video& video) {
  ScreenImage image(video::kColumns, video::kRows);
  if (video.InGraphicsMode()) {
    // The cells stay as constructed here, so two graphics images differ by their picture or flags
    // alone.
    image.cursor_shape = video::kCursorHidden;
    image.blink = video.Blink();
    image.monochrome = video.monochrome();
    image.picture = video.graphics().Image();
    return image;
  }
  for (int row = 0; row < image.rows; ++row) {
    for (int column = 0; column < image.columns; ++column) image.At(column, row) = video.At(column, row);
  }
  image.cursor_column = video.CursorColumn();
  image.cursor_row = video.CursorRow();
  image.cursor_shape = video.CursorShape();
  image.blink = video.Blink();
  image.monochrome = video.monochrome();
  return image;
}

}  // namespace platform::frontend
