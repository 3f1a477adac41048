/*
 * Writes a palette image as an 8-bit indexed PNG through libpng. The arguments are checked and all
 * buffers built before the error jump is armed; after that, a libpng failure lands in one place
 * that frees its structures and returns false.
 */
#include "platform/frontend/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform::frontend {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WritePng(const std::string& host_path, const video::GraphicsImage& image) {
  // Checked before fopen, so a refused image does not truncate an existing file.
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
      image.palette.size() > PNG_MAX_PALETTE_LENGTH) {
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(host_path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_color> palette;
  for (const video::Rgb& colour : image.palette) palette.push_back({colour.red, colour.green, colour.blue});
  std::vector<png_bytep> rows;
  for (int y = 0; y < image.height; ++y) {
    // The rows point into the image's own pixels, which must hold width * height indices. libpng
    // asks for non-const pointers but only reads them when writing.
    rows.push_back(const_cast<png_bytep>(&image.pixels[static_cast<std::size_t>(y * image.width)]));
  }
  // libpng reports its errors by a long jump back here; nothing above needs unwinding.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only when flushed, for example on a full disk, and FileCloser drops
  // the result of fclose.
  return std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
}

}  // namespace platform::frontend
