#include "platform/BitmapImage.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform {

using valuetext::nil;
using valuetext::Optional;

Optional<BitmapImageRep> BitmapImageRep::fromData(const Data& png) {
  // The simplified reader keeps libpng's messages in `image.message` and never prints them.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png.isEmpty() ||
      !png_image_begin_read_from_memory(&image, png.begin(), static_cast<std::size_t>(png.count())))
    return nil;
  const Int width = image.width, height = image.height;
  // From the header alone, before any pixel memory; the bound on the sides keeps the product
  // from overflowing.
  if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide ||
      width * height * 4 > kMaximumPixelBytes) {
    png_image_free(&image);
    return nil;
  }
  image.format = PNG_FORMAT_RGBA;
  const Int stride = valuetext::checkedMultiply(width, Int{4});
  const Int size = valuetext::checkedMultiply(stride, height);
  std::unique_ptr<UInt8[]> pixels;
  try {
    // Left uninitialized: the decoder writes every byte before anyone reads one.
    pixels = std::make_unique_for_overwrite<UInt8[]>(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return nil;
  }
  // Frees what libpng holds, whether or not it succeeds.
  if (!png_image_finish_read(&image, nullptr, pixels.get(), static_cast<png_int_32>(stride),
                             nullptr))
    return nil;
  return BitmapImageRep(width, height, std::move(pixels));
}

namespace {

// libjpeg's error manager with somewhere to jump back to: its own handler would print the
// message and call exit().
struct JPEGErrors {
  jpeg_error_mgr manager;
  std::jmp_buf failed;
};

[[noreturn]] void jumpBack(j_common_ptr compressor) {
  std::longjmp(reinterpret_cast<JPEGErrors*>(compressor->err)->failed, 1);
}

void dropMessage(j_common_ptr) {}

// Everything an encoding touches lives here, outside the frame that calls setjmp, so nothing
// that changes after setjmp is read back from that frame after a jump.
struct Encoding {
  jpeg_compress_struct compressor{};
  JPEGErrors errors{};
  unsigned char* output = nullptr;  // malloc'ed by jpeg_mem_dest
  unsigned long outputSize = 0;
};

// Lays one row of RGBA pixels over the background: RGB, 3 bytes a pixel.
void flattenRow(const UInt8* rgba, UInt8* rgb, Int width, Color background) {
  const unsigned under[3] = {background.red, background.green, background.blue};
  for (Int x = 0; x < width; ++x, rgba += 4, rgb += 3) {
    const unsigned alpha = rgba[3];
    if (alpha == 255) {
      rgb[0] = rgba[0], rgb[1] = rgba[1], rgb[2] = rgba[2];
    } else {
      for (int c = 0; c < 3; ++c) {
        rgb[c] = static_cast<UInt8>((rgba[c] * alpha + under[c] * (255 - alpha) + 127) / 255);
      }
    }
  }
}

// Compresses the rows; false when libjpeg reported an error. Only trivially destructible
// objects live in this frame and in libjpeg's, as longjmp requires.
bool compress(Encoding& encoding, const UInt8* pixels, Int width, Int height, int quality,
              Color background, UInt8* row) {
  jpeg_compress_struct& compressor = encoding.compressor;
  if (setjmp(encoding.errors.failed) != 0) return false;
  jpeg_create_compress(&compressor);
  jpeg_mem_dest(&compressor, &encoding.output, &encoding.outputSize);
  compressor.image_width = static_cast<JDIMENSION>(width);
  compressor.image_height = static_cast<JDIMENSION>(height);
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, quality, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  while (compressor.next_scanline < compressor.image_height) {
    flattenRow(pixels + compressor.next_scanline * stride, row, width, background);
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&compressor, rows, 1);
  }
  jpeg_finish_compress(&compressor);
  return true;
}

}  // namespace

Optional<Data> BitmapImageRep::jpegRepresentation(const JPEGProperties& properties) const {
  const double factor = std::clamp(
      std::isnan(properties.compressionFactor) ? 0.0 : properties.compressionFactor, 0.0, 1.0);
  const int quality = static_cast<int>(std::lround(factor * 100));

  Encoding encoding;
  encoding.compressor.err = jpeg_std_error(&encoding.errors.manager);
  encoding.errors.manager.error_exit = jumpBack;
  encoding.errors.manager.output_message = dropMessage;
  std::vector<UInt8> row(static_cast<std::size_t>(width_) * 3);
  const bool done = compress(encoding, pixels_.get(), width_, height_, quality,
                             properties.fallbackBackgroundColor, row.data());
  jpeg_destroy_compress(&encoding.compressor);

  Optional<Data> jpeg;
  if (done && encoding.output != nullptr) {
    jpeg = Data(std::span<const UInt8>(encoding.output, encoding.outputSize));
  }
  std::free(encoding.output);
  return jpeg;
}

}  // namespace platform
