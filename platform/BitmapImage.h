#pragma once

// BitmapImageRep: our layer in place of the platform's bitmap image, on the real codecs: libpng
// decodes a PNG image into 8-bit RGBA pixels, and libjpeg-turbo encodes those as a JPEG.
//
//   const Optional<BitmapImageRep> bitmap = BitmapImageRep::fromData(png);
//   const Optional<Data> jpeg = bitmap->jpegRepresentation(
//       {.compressionFactor = 0.5, .fallbackBackgroundColor = Color::white()});
//
// Decoding takes any PNG image (every colour type, bit depth and interlacing; colours as sRGB,
// alpha kept, not premultiplied) no wider or higher than a JPEG can be (kMaximumSide pixels) and
// whose pixels take at most kMaximumPixelBytes as RGBA (8192 x 8192 does). Both are checked from
// the header before any pixel memory is allocated, since a 130 KB file can hold a billion pixels
// (all zero); a larger image gives nothing.
//
// It gives nothing for bytes without a PNG signature and header, for a bad checksum (CRC) on a
// critical chunk (IHDR, PLTE, IDAT), for an unknown critical chunk, and for image data that is
// damaged (it does not inflate, or fails zlib's check) or ends before the last row. As libpng's
// reader does, it takes the image when an ancillary chunk before the image data has a bad
// checksum, dropping that chunk (a damaged tRNS: no transparency); it ignores data beyond the
// last row and reads nothing after the image data, so the chunks there, IEND and its checksum,
// a missing IEND and trailing bytes are all passed over.
//
// Encoding writes a baseline JPEG of three components (YCbCr) at the quality of the compression
// factor (0 to 1; 0.5 is quality 50). JPEG holds no transparency, so each pixel is first laid
// over the fallback background colour by its alpha: a transparent pixel becomes that colour.
//
// Both libraries are silent: their warnings are dropped and their errors become an absent
// result; nothing is written to standard error and nothing ends the program.

#include <cstddef>
#include <memory>

#include "platform/Data.h"
#include "valuetext/Integers.h"
#include "valuetext/Optional.h"

namespace platform {

// An opaque colour, 8 bits a component.
struct Color {
  UInt8 red = 0;
  UInt8 green = 0;
  UInt8 blue = 0;
  static constexpr Color white() { return {255, 255, 255}; }
  friend bool operator==(const Color&, const Color&) = default;
};

// How a bitmap is encoded as a JPEG.
struct JPEGProperties {
  double compressionFactor = 1.0;  // 0 (smallest) to 1 (best)
  Color fallbackBackgroundColor = Color::white();
};

class BitmapImageRep {
 public:
  // JPEG's largest width and height.
  static constexpr Int kMaximumSide = 65500;
  // The most memory a decoded image may take, 4 bytes a pixel: 256 MiB, 8192 x 8192 pixels.
  static constexpr Int kMaximumPixelBytes = Int{256} << 20;

  // The decoded PNG image, or absent.
  static valuetext::Optional<BitmapImageRep> fromData(const Data& png);

  Int pixelsWide() const { return width_; }
  Int pixelsHigh() const { return height_; }

  // The JPEG file's bytes, or absent when the encoder fails.
  valuetext::Optional<Data> jpegRepresentation(const JPEGProperties& properties) const;

 private:
  BitmapImageRep(Int width, Int height, std::unique_ptr<UInt8[]> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  Int width_;
  Int height_;
  std::unique_ptr<UInt8[]> pixels_;  // rows top to bottom, 4 bytes a pixel: R, G, B, A
};

}  // namespace platform
