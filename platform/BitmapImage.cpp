#include "platform/BitmapImage.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>  // after jpeglib.h, whose types it uses
// clang-format on
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <new>
#include <vector>

#include "valuetext/ScopeExit.h"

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
// that changes after setjmp is read back from that frame after a jump; the compressor's
// client_data points here.
//
// The compressed bytes go to a buffer of our own, which stays ours whether or not the encoding
// finishes: jpeg_mem_dest hands its buffer over only at the end, and an error after it has grown
// the buffer leaves the caller's pointer on the first one, which it has freed by then.
struct Encoding {
  jpeg_compress_struct compressor{};
  JPEGErrors errors{};
  jpeg_destination_mgr destination{};
  UInt8* output = nullptr;  // malloc'ed; every byte before the destination's room is written
  std::size_t outputCapacity = 0;

  std::size_t outputWritten() const { return outputCapacity - destination.free_in_buffer; }
};

constexpr std::size_t kFirstOutputSize = 16 << 10;

Encoding& encodingOf(j_compress_ptr compressor) {
  return *static_cast<Encoding*>(compressor->client_data);
}

// Doubles the output buffer, all of which holds compressed bytes by now (none at the start), and
// hands libjpeg the new room; a buffer that can't grow is libjpeg's out-of-memory error.
void growOutput(j_compress_ptr compressor) {
  Encoding& encoding = encodingOf(compressor);
  const std::size_t written = encoding.outputCapacity;
  const std::size_t capacity = std::max(written * 2, kFirstOutputSize);
  auto* const grown = static_cast<UInt8*>(std::realloc(encoding.output, capacity));
  if (grown == nullptr) ERREXIT1(compressor, JERR_OUT_OF_MEMORY, 0);
  encoding.output = grown;
  encoding.outputCapacity = capacity;
  encoding.destination.next_output_byte = grown + written;
  encoding.destination.free_in_buffer = capacity - written;
}

boolean takeFullOutput(j_compress_ptr compressor) {
  growOutput(compressor);
  return TRUE;
}

// Every byte is in the buffer already.
void finishOutput(j_compress_ptr) {}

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
  compressor.dest = &encoding.destination;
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
  const valuetext::ScopeExit freeOutput([&] { std::free(encoding.output); });
  encoding.compressor.err = jpeg_std_error(&encoding.errors.manager);
  encoding.compressor.client_data = &encoding;
  encoding.errors.manager.error_exit = jumpBack;
  encoding.errors.manager.output_message = dropMessage;
  encoding.destination.init_destination = growOutput;
  encoding.destination.empty_output_buffer = takeFullOutput;
  encoding.destination.term_destination = finishOutput;
  std::vector<UInt8> row(static_cast<std::size_t>(width_) * 3);
  const bool done = compress(encoding, pixels_.get(), width_, height_, quality,
                             properties.fallbackBackgroundColor, row.data());
  jpeg_destroy_compress(&encoding.compressor);

  if (!done) return nil;
  return Data(std::span<const UInt8>(encoding.output, encoding.outputWritten()));
}

}  // namespace platform
