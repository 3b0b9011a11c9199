// libpng reports failures by longjmp out of its calls, so the functions that
// call it keep only trivially destructible locals between setjmp and the
// end; the C++ wrappers around them own the files and throw.
#include "platform/screenshots/screenshot.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace talvorin {

namespace {

constexpr int kBitsPerPixel = 4;
constexpr std::size_t kPackedRowBytes = kScreenWidthPx * kBitsPerPixel / 8;
// Pixels a unit across and down: 12 / 5 = 2.4, a pixel 2.4 times as tall as
// it is wide.
constexpr png_uint_32 kPixelsPerUnitX = 12;
constexpr png_uint_32 kPixelsPerUnitY = 5;
// The largest picture read back, each way.
constexpr png_uint_32 kMostPixelsRead = 4096;

struct PngFailure {
  std::array<char, 200> message{};
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message.data(), failure->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp /*png*/, png_const_charp /*message*/) {}

// Writes the PNG stream of the screen's packed rows to `file` at `aspect`;
// false with the message in `failure` when libpng fails.
bool write_png_stream(std::FILE* file, const png_byte* packed_rows, const png_color* palette,
                      ScreenshotAspect aspect, PngFailure* failure) {
  const bool four_by_three = aspect == ScreenshotAspect::FourByThree;
  const int height_px = four_by_three ? kFourByThreeHeightPx : kScreenHeightPx;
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
  png_set_IHDR(png, info, kScreenWidthPx, static_cast<png_uint_32>(height_px), kBitsPerPixel,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, kPaletteSize);
  if (four_by_three) {
    png_set_pHYs(png, info, 1, 1, PNG_RESOLUTION_UNKNOWN);  // square pixels
  } else {
    png_set_pHYs(png, info, kPixelsPerUnitX, kPixelsPerUnitY, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  for (int row = 0; row < height_px; ++row) {
    const int screen_row = four_by_three ? four_by_three_screen_row(row) : row;
    png_write_row(png, packed_rows + static_cast<std::size_t>(screen_row) * kPackedRowBytes);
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

// Reads the PNG stream of `file` into `pixels` (one byte a pixel, resized
// to the picture) when it is a palette picture of at most 4096 × 4096 that
// is not interlaced; false with the message in `failure` when libpng fails
// or the picture is of another kind. `pixels` is the caller's, so a failure
// inside libpng leaves nothing of this function's to destroy.
bool read_png_stream(std::FILE* file, std::vector<png_byte>* pixels, PngReadResult* result,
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
  if (result->width == 0 || result->height == 0 || result->width > kMostPixelsRead ||
      result->height > kMostPixelsRead || result->colour_type != PNG_COLOR_TYPE_PALETTE ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    std::snprintf(failure->message.data(), failure->message.size(), "not a palette picture");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_packing(png);  // one byte a pixel, whatever the bit depth
  png_read_update_info(png, info);
  pixels->assign(std::size_t{result->width} * result->height, 0);
  for (png_uint_32 row = 0; row < result->height; ++row) {
    png_read_row(png, pixels->data() + std::size_t{row} * result->width, nullptr);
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

void write_png(const ScreenPicture& picture, const std::filesystem::path& file,
               ScreenshotAspect aspect) {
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
  const bool written = write_png_stream(stream, packed.data(), palette.data(), aspect, &failure);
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
                                      const std::filesystem::path& folder,
                                      ScreenshotAspect aspect) {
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
      write_png(picture, partial, aspect);
    } catch (const ScreenshotError& failure) {
      fs::remove(partial, error);  // nothing half written stays behind
      // Told of the file the user asked for, not of its partial name.
      std::string why = failure.what();
      const std::string partial_name = partial.string() + ": ";
      if (why.starts_with(partial_name)) why.erase(0, partial_name.size());
      throw ScreenshotError(describe(target, why));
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

PalettePicture read_palette_png(const std::filesystem::path& file) {
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) throw ScreenshotError(describe_errno(file, errno));
  std::vector<png_byte> pixels;
  PngReadResult result;
  PngFailure failure;
  const bool read = read_png_stream(stream, &pixels, &result, &failure);
  std::fclose(stream);
  if (!read) throw ScreenshotError(describe(file, failure.message.data()));
  if (result.palette_entries < kPaletteSize) {
    throw ScreenshotError(describe(file, "the palette has fewer than 16 entries"));
  }
  PalettePicture picture;
  picture.width_px = static_cast<int>(result.width);
  picture.height_px = static_cast<int>(result.height);
  picture.indices.assign(pixels.begin(), pixels.end());
  for (std::size_t entry = 0; entry < picture.palette.size(); ++entry) {
    const png_color& colour = result.palette[entry];
    picture.palette[entry] = Rgb{colour.red, colour.green, colour.blue};
  }
  return picture;
}

ScreenPicture read_png(const std::filesystem::path& file) {
  PalettePicture read = read_palette_png(file);
  if (read.width_px != kScreenWidthPx || read.height_px != kScreenHeightPx) {
    throw ScreenshotError(describe(file, "not a 640 x 200 palette picture"));
  }
  ScreenPicture picture;
  picture.colour_numbers = std::move(read.indices);
  picture.palette = read.palette;
  return picture;
}

std::filesystem::path save_screenshot(const ScreenView& screen, const std::filesystem::path& folder,
                                      ScreenshotAspect aspect) {
  return save_screenshot(screen.picture_without_cursor_mark(), folder, aspect);
}

}  // namespace talvorin
