// libpng reports failures by longjmp out of its calls, so the functions that
// call it keep only trivially destructible locals between setjmp and the
// end; the C++ wrappers around them own the files and throw.
#include "platform/screenshot.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace talvorin {

namespace {

constexpr int kBitsPerPixel = 4;
constexpr std::size_t kPackedRowBytes = kScreenWidthPx * kBitsPerPixel / 8;
// Pixels a unit across and down: 12 / 5 = 2.4, a pixel 2.4 times as tall as
// it is wide.
constexpr png_uint_32 kPixelsPerUnitX = 12;
constexpr png_uint_32 kPixelsPerUnitY = 5;

struct PngFailure {
  std::array<char, 200> message{};
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message.data(), failure->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp /*png*/, png_const_charp /*message*/) {}

// Writes the PNG stream of packed rows to `file`; false with the message in
// `failure` when libpng fails.
bool write_png_stream(std::FILE* file, const png_byte* packed_rows, const png_color* palette,
                      PngFailure* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(failure->message.data(), failure->message.size(), "libpng does not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure->message.data(), failure->message.size(), "libpng does not start");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidthPx, kScreenHeightPx, kBitsPerPixel, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, kPaletteSize);
  png_set_pHYs(png, info, kPixelsPerUnitX, kPixelsPerUnitY, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int row = 0; row < kScreenHeightPx; ++row) {
    png_write_row(png, packed_rows + static_cast<std::size_t>(row) * kPackedRowBytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The facts of a read PNG stream that the reader checks.
struct PngReadResult {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colour_type = 0;
  int palette_entries = 0;
  std::array<png_color, 256> palette{};
};

// Reads the PNG stream of `file` into `pixels` (one byte a pixel, room for
// 640 × 200) when it is a 640 × 200 palette picture; false with the message
// in `failure` when libpng fails or the picture is of another kind.
bool read_png_stream(std::FILE* file, png_byte* pixels, PngReadResult* result,
                     PngFailure* failure) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(failure->message.data(), failure->message.size(), "libpng does not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(failure->message.data(), failure->message.size(), "libpng does not start");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result->width = png_get_image_width(png, info);
  result->height = png_get_image_height(png, info);
  result->colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) {
    result->palette_entries = entries;
    std::memcpy(result->palette.data(), palette,
                static_cast<std::size_t>(entries) * sizeof *palette);
  }
  if (result->width != kScreenWidthPx || result->height != kScreenHeightPx ||
      result->colour_type != PNG_COLOR_TYPE_PALETTE ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    std::snprintf(failure->message.data(), failure->message.size(),
                  "not a 640 x 200 palette picture");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_packing(png);  // one byte a pixel, whatever the bit depth
  png_read_update_info(png, info);
  for (int row = 0; row < kScreenHeightPx; ++row) {
    png_read_row(png, pixels + static_cast<std::size_t>(row) * kScreenWidthPx, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::string describe(const std::filesystem::path& file, const std::string& why) {
  return file.string() + ": " + why;
}

std::string describe_errno(const std::filesystem::path& file, int error_number) {
  return describe(file, std::generic_category().message(error_number));
}

}  // namespace

void write_png(const ScreenPicture& picture, const std::filesystem::path& file) {
  if (picture.colour_numbers.size() != std::size_t{kScreenWidthPx} * kScreenHeightPx) {
    throw ScreenshotError(describe(file, "the picture is not 640 x 200"));
  }
  std::vector<png_byte> packed(kPackedRowBytes * kScreenHeightPx);
  for (std::size_t pixel = 0; pixel < picture.colour_numbers.size(); pixel += 2) {
    packed[pixel / 2] = static_cast<png_byte>(((picture.colour_numbers[pixel] & 0x0F) << 4) |
                                              (picture.colour_numbers[pixel + 1] & 0x0F));
  }
  std::array<png_color, kPaletteSize> palette{};
  for (std::size_t entry = 0; entry < palette.size(); ++entry) {
    palette[entry] = {picture.palette[entry].red, picture.palette[entry].green,
                      picture.palette[entry].blue};
  }

  std::FILE* stream = std::fopen(file.c_str(), "wb");
  if (stream == nullptr) throw ScreenshotError(describe_errno(file, errno));
  PngFailure failure;
  const bool written = write_png_stream(stream, packed.data(), palette.data(), &failure);
  // A full disk may show only when the buffered bytes go out.
  const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(stream) == 0;
  const int close_error = errno;
  if (!written) throw ScreenshotError(describe(file, failure.message.data()));
  if (!flushed) throw ScreenshotError(describe_errno(file, flush_error));
  if (!closed) throw ScreenshotError(describe_errno(file, close_error));
}

std::filesystem::path save_screenshot(const ScreenPicture& picture,
                                      const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  for (int number = 1;; ++number) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "talvorin-%03d.png", number);
    fs::path target = folder / name.data();
    std::error_code error;
    if (fs::exists(target, error)) continue;

    // Written in full beside its place first, then linked in, which fails
    // rather than replace a file of that name.
    fs::path partial = target;
    partial += ".tmp";
    try {
      write_png(picture, partial);
    } catch (const ScreenshotError&) {
      fs::remove(partial, error);  // nothing half written stays behind
      throw;
    }
    fs::create_hard_link(partial, target, error);
    if (!error) {
      fs::remove(partial, error);
      return target;
    }
    if (error == std::errc::file_exists) {
      fs::remove(partial, error);
      continue;
    }
    // A file system without hard links: move it in unless the name was
    // taken meanwhile.
    if (fs::exists(target, error)) {
      fs::remove(partial, error);
      continue;
    }
    fs::rename(partial, target, error);
    if (error) {
      const std::string why = error.message();
      fs::remove(partial, error);
      throw ScreenshotError(describe(target, why));
    }
    return target;
  }
}

ScreenPicture read_png(const std::filesystem::path& file) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) throw ScreenshotError(describe_errno(file, errno));
  ScreenPicture picture;
  picture.colour_numbers.assign(std::size_t{kScreenWidthPx} * kScreenHeightPx, 0);
  PngReadResult result;
  PngFailure failure;
  const bool read = read_png_stream(stream, picture.colour_numbers.data(), &result, &failure);
  std::fclose(stream);
  if (!read) throw ScreenshotError(describe(file, failure.message.data()));
  if (result.palette_entries < kPaletteSize) {
    throw ScreenshotError(describe(file, "the palette has fewer than 16 entries"));
  }
  for (std::size_t entry = 0; entry < picture.palette.size(); ++entry) {
    const png_color& colour = result.palette[entry];
    picture.palette[entry] = Rgb{colour.red, colour.green, colour.blue};
  }
  return picture;
}

std::filesystem::path save_screenshot(const ScreenView& screen,
                                      const std::filesystem::path& folder) {
  return save_screenshot(screen.picture_without_cursor_mark(), folder);
}

}  // namespace talvorin
