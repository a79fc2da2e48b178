#include "png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

namespace stickpuff::tools {
namespace {

// The settings every platform writes with, none left to libpng or zlib to
// choose. Each row is stored as its difference from the pixel to its left
// (the Sub filter): the game's pictures are runs of one colour, which that
// turns into runs of zeros. zlib's usual level 6 then makes a frame about a
// fifth of its raw size; level 9 saves another 6% but takes nine times as long.
constexpr int kCompressionLevel = 6;
constexpr int kRowFilter = PNG_FILTER_SUB;
constexpr int kStrategy = Z_DEFAULT_STRATEGY;
constexpr int kMemoryLevel = 8;
constexpr int kWindowBits = 15;

// What libpng's callbacks report back; plain data, since libpng leaves its
// functions by longjmp.
struct TWriteState {
  std::vector<uint8_t>* Out = nullptr;
  bool OutOfMemory = false;
  char Error[200] = {};
};

TWriteState& StateOf(png_structp png) {
  return *static_cast<TWriteState*>(png_get_error_ptr(png));
}

void ReportError(png_structp png, png_const_charp message) {
  TWriteState& state = StateOf(png);
  std::snprintf(state.Error, sizeof state.Error, "%s", message);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, size_t length) {
  TWriteState& state = StateOf(png);
  try {
    state.Out->insert(state.Out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    state.OutOfMemory = true;
  }
  // Left by longjmp only outside the handler, so the exception is finished with.
  if (state.OutOfMemory) png_error(png, "out of memory");
}

void Flush(png_structp) {}

// Writes the whole picture; false when libpng reported an error. Nothing here
// needs destroying, since an error leaves it by longjmp.
bool WriteImage(png_structp png, png_infop info, int width, int height, TPngColor color,
                const uint8_t* pixels, size_t row_bytes) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, png_get_error_ptr(png), Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               color == TPngColor::kRGBA ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, kStrategy);
  png_set_compression_mem_level(png, kMemoryLevel);
  png_set_compression_window_bits(png, kWindowBits);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels + row_bytes * static_cast<size_t>(y));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, TPngColor color,
                               const std::vector<uint8_t>& pixels) {
  const size_t channels = color == TPngColor::kRGBA ? 4 : 3;
  const size_t row_bytes = static_cast<size_t>(width) * channels;
  if (width <= 0 || height <= 0 || pixels.size() != row_bytes * static_cast<size_t>(height)) {
    throw std::invalid_argument("EncodePng: the pixels do not fill the picture");
  }
  std::vector<uint8_t> png_bytes;
  TWriteState state;
  state.Out = &png_bytes;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, ReportError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  const bool written = WriteImage(png, info, width, height, color, pixels.data(), row_bytes);
  png_destroy_write_struct(&png, &info);
  if (state.OutOfMemory) throw std::bad_alloc();
  if (!written) throw std::runtime_error(std::string("EncodePng: libpng: ") + state.Error);
  return png_bytes;
}

}  // namespace stickpuff::tools
