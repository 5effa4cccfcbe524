// The image layer on arbitrary bytes: what it decodes, libpng's own simplified reader decodes
// too (and the other way round), and every image it decodes encodes as a baseline JPEG of the
// same size with three components. Nothing it does may print or end the process.
//
// The first byte of an input says whether the chunks' checksums are set right before the rest
// is decoded (its lowest bit), so that most mutations reach the decoder instead of failing the
// checksum that the fuzzer cannot see into libpng to get right.
//
// An input whose header claims more pixels than the layer's budget must give nothing; libpng's
// own reader is not asked, as its buffer would take them in full (up to 17 GB for 65500 x 65500).
// Inputs that claim more than 16 megapixels but fit the budget are passed over: decoding one
// twice takes up to 512 MiB and seconds, which a fuzzer counts as running out of memory or time,
// not as a fault.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/BitmapImage.h"
#include "support/ImageFiles.h"

namespace {

constexpr std::uint64_t kMostPixels = 1 << 24;
constexpr std::uint64_t kBudgetPixels = platform::BitmapImageRep::kMaximumPixelBytes / 4;

// Sets the checksum of every whole chunk after the signature.
void repairChecksums(std::vector<std::uint8_t>& file) {
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = bigEndian32(&file[at]);
    if (length > file.size() - at - 12) break;
    const std::uint32_t checksum =
        static_cast<std::uint32_t>(crc32(0, &file[at + 4], static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) {
      file[at + 8 + length + i] = static_cast<std::uint8_t>(checksum >> (24 - 8 * i));
    }
    at += 12 + length;
  }
}

// Whether libpng's simplified reader decodes the bytes whole, as RGBA.
bool libpngDecodes(const std::uint8_t* data, std::size_t size, png_uint_32& width,
                   png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  image.format = PNG_FORMAT_RGBA;
  width = image.width;
  height = image.height;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  const bool decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
  if (inputSize == 0) return 0;
  std::vector<std::uint8_t> file(input + 1, input + inputSize);
  if (input[0] & 1) repairChecksums(file);
  const std::uint8_t* data = file.data();
  const std::size_t size = file.size();
  const platform::Data png(std::span<const std::uint8_t>(data, size));
  // The signature (8 bytes), then the header chunk: length, "IHDR", width, height.
  const std::uint64_t claimedPixels =
      size >= 24 ? std::uint64_t{bigEndian32(data + 16)} * bigEndian32(data + 20) : 0;
  if (claimedPixels > kBudgetPixels) {
    FUZZ_CHECK(!platform::BitmapImageRep::fromData(png).has_value());
    return 0;
  }
  if (claimedPixels > kMostPixels) return 0;
  const valuetext::Optional<platform::BitmapImageRep> bitmap =
      platform::BitmapImageRep::fromData(png);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  const bool decodes = libpngDecodes(data, size, width, height);
  const bool withinJPEG = width <= platform::BitmapImageRep::kMaximumSide &&
                          height <= platform::BitmapImageRep::kMaximumSide;
  FUZZ_CHECK(bitmap.has_value() == (decodes && withinJPEG));
  if (!bitmap) return 0;
  FUZZ_CHECK(bitmap->pixelsWide() == width && bitmap->pixelsHigh() == height);

  const valuetext::Optional<platform::Data> jpeg = bitmap->jpegRepresentation(
      {.compressionFactor = 0.5, .fallbackBackgroundColor = platform::Color::white()});
  FUZZ_CHECK(jpeg.has_value());
  const Bytes bytes(jpeg->begin(), jpeg->end());
  FUZZ_CHECK(bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 &&
             bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9);
  const JPEGFrame frame = jpegFrame(bytes);
  FUZZ_CHECK(frame.marker == 0xC0 && frame.components == 3);
  FUZZ_CHECK(frame.width == static_cast<int>(width) && frame.height == static_cast<int>(height));
  return 0;
}
