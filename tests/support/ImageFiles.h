#pragma once

// PNG files made in the tests themselves (libpng's simplified writer), changed to be broken in a
// chosen way, and JPEG files taken apart again (libjpeg), for the image layer's tests.

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// RGBA pixels, 4 bytes each, rows top to bottom.
struct RGBAImage {
  int width;
  int height;
  Bytes pixels;

  unsigned char* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// An image whose left half is opaque red and whose right half is fully transparent (black
// behind the transparency, so that a decoder that drops alpha shows black there).
inline RGBAImage halfTransparent(int width, int height) {
  RGBAImage image{width, height, Bytes(static_cast<std::size_t>(width) * height * 4, 0)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      unsigned char* pixel = image.at(x, y);
      pixel[0] = 220, pixel[3] = 255;
    }
  }
  return image;
}

// Pixels of the given libpng format (PNG_FORMAT_RGBA, PNG_FORMAT_GRAY, PNG_FORMAT_LINEAR_Y, ...)
// as a PNG file of that kind; a format with PNG_FORMAT_FLAG_COLORMAP takes colour indexes as
// pixels and a colour map of that format, and makes a paletted PNG.
inline Bytes pngOf(int width, int height, png_uint_32 format, const void* pixels,
                   const void* colorMap = nullptr, png_uint_32 colorMapEntries = 0) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  description.width = static_cast<png_uint_32>(width);
  description.height = static_cast<png_uint_32>(height);
  description.format = format;
  description.colormap_entries = colorMapEntries;
  png_alloc_size_t size = 0;
  png_image_write_get_memory_size(description, size, 0, pixels, 0, colorMap);
  Bytes png(size);
  if (!png_image_write_to_memory(&description, png.data(), &size, 0, pixels, 0, colorMap))
    throw std::runtime_error("libpng could not write the test image");
  png.resize(size);
  return png;
}

inline Bytes pngOf(const RGBAImage& image) {
  return pngOf(image.width, image.height, PNG_FORMAT_RGBA, image.pixels.data());
}

inline std::uint32_t bigEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}
inline void putBigEndian32(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Where the chunk of that type starts (its length field), in a PNG file.
inline std::size_t chunkAt(const Bytes& png, const std::string& type) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) return at;
    at += 12 + bigEndian32(&png[at]);
  }
  throw std::runtime_error("no " + type + " chunk");
}

// Where the checksum of the chunk that starts there lies.
inline std::size_t checksumAt(const Bytes& png, std::size_t chunk) {
  return chunk + 8 + bigEndian32(&png[chunk]);
}

// Sets the checksum of the chunk that starts there to what its type and data make.
inline void repairChecksum(Bytes& png, std::size_t chunk) {
  const std::size_t checksum = checksumAt(png, chunk);
  const auto crc = crc32(0, &png[chunk + 4], static_cast<uInt>(checksum - chunk - 4));
  putBigEndian32(&png[checksum], static_cast<std::uint32_t>(crc));
}

// A whole chunk: length, type, data and a checksum that holds.
inline Bytes chunkOf(const std::string& type, const Bytes& data) {
  Bytes chunk(12 + data.size());
  putBigEndian32(&chunk[0], static_cast<std::uint32_t>(data.size()));
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  repairChecksum(chunk, 0);
  return chunk;
}

// The PNG with a chunk put in just before the first chunk of that type.
inline Bytes withChunkBefore(Bytes png, const std::string& type, const Bytes& chunk) {
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(chunkAt(png, type)), chunk.begin(),
             chunk.end());
  return png;
}

// The PNG with one byte of its image data changed, so that its checksum no longer holds.
inline Bytes withBadChecksum(Bytes png) {
  png[chunkAt(png, "IDAT") + 8] ^= 0x01;
  return png;
}

// The PNG with the checksum of its first chunk of that type broken, its data untouched.
inline Bytes withChecksumBroken(Bytes png, const std::string& type) {
  png[checksumAt(png, chunkAt(png, type))] ^= 0x01;
  return png;
}

// The PNG with byte `index` of its (first) image data chunk changed and the checksum set to
// match, so that only the compressed stream is damaged.
inline Bytes withImageDataChanged(Bytes png, std::size_t index) {
  const std::size_t chunk = chunkAt(png, "IDAT");
  png[chunk + 8 + index] ^= 0x55;
  repairChecksum(png, chunk);
  return png;
}

// The PNG claiming another size in its header, with a header checksum that holds.
inline Bytes claimingSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  const std::size_t header = chunkAt(png, "IHDR");
  putBigEndian32(&png[header + 8], width);
  putBigEndian32(&png[header + 12], height);
  repairChecksum(png, header);
  return png;
}

// A 1-bit grey PNG whose pixels are all zero: it compresses about 1000 to 1, so a 32767 x 32767
// image (4 GiB as RGBA) takes 130 KB. Compressed a row at a time, never held whole.
inline Bytes allZeroOneBitGray(std::uint32_t width, std::uint32_t height) {
  Bytes header(13, 0);  // bit depth 1, grey, no interlacing
  putBigEndian32(&header[0], width);
  putBigEndian32(&header[4], height);
  header[8] = 1;
  Bytes row(1 + (std::size_t{width} + 7) / 8, 0);  // filter type 0, then the pixels
  Bytes compressed;
  unsigned char buffer[1 << 16];
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  for (std::uint32_t y = 0; y <= height; ++y) {
    stream.next_in = row.data();
    stream.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
    do {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
      compressed.insert(compressed.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& chunk :
       {chunkOf("IHDR", header), chunkOf("IDAT", compressed), chunkOf("IEND", {})}) {
    png.insert(png.end(), chunk.begin(), chunk.end());
  }
  return png;
}

// What the frame header of a JPEG file says.
struct JPEGFrame {
  int marker = 0;  // 0xC0 for baseline
  int height = 0;
  int width = 0;
  int components = 0;
};

// The first frame header (SOFn) of a JPEG file; marker 0 when there is none.
inline JPEGFrame jpegFrame(const Bytes& jpeg) {
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) break;
    const int marker = jpeg[at + 1];
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return {marker, jpeg[at + 5] << 8 | jpeg[at + 6], jpeg[at + 7] << 8 | jpeg[at + 8],
              jpeg[at + 9]};
    }
    at += 2 + length;
  }
  return {};
}

// The first value of the first quantization table (DQT) of a JPEG file, or -1.
inline int firstQuantizer(const Bytes& jpeg) {
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) break;
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (jpeg[at + 1] == 0xDB) return jpeg[at + 5];
    at += 2 + length;
  }
  return -1;
}

// A JPEG file decoded to RGB pixels, 3 bytes each.
struct RGBImage {
  int width = 0;
  int height = 0;
  Bytes pixels;
  const unsigned char* at(int x, int y) const& {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
  }
  const unsigned char* at(int, int) const&& = delete;  // would outlive the image
};

// Rows of pixels, top to bottom, `components` bytes a pixel in the colour space, as libjpeg
// encodes them into its own memory buffer with its defaults at the quality: what the image layer
// is checked and measured against.
inline Bytes jpegOf(const unsigned char* pixels, unsigned width, unsigned height,
                    J_COLOR_SPACE space, int components, int quality) {
  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  unsigned char* output = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compressor, &output, &size);
  compressor.image_width = width;
  compressor.image_height = height;
  compressor.input_components = components;
  compressor.in_color_space = space;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, quality, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  while (compressor.next_scanline < compressor.image_height) {
    // libjpeg takes rows it does not write to as non-const.
    JSAMPROW row = const_cast<unsigned char*>(pixels + std::size_t{compressor.next_scanline} *
                                                           width * components);
    jpeg_write_scanlines(&compressor, &row, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  Bytes jpeg(output, output + size);
  std::free(output);
  return jpeg;
}

inline RGBImage decodedJPEG(const Bytes& jpeg) {
  jpeg_decompress_struct decompressor{};
  jpeg_error_mgr errors{};
  decompressor.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decompressor);
  jpeg_mem_src(&decompressor, jpeg.data(), jpeg.size());
  jpeg_read_header(&decompressor, TRUE);
  decompressor.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decompressor);
  RGBImage image{static_cast<int>(decompressor.output_width),
                 static_cast<int>(decompressor.output_height),
                 {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  while (decompressor.output_scanline < decompressor.output_height) {
    JSAMPROW row = &image.pixels[std::size_t{decompressor.output_scanline} * image.width * 3];
    jpeg_read_scanlines(&decompressor, &row, 1);
  }
  jpeg_finish_decompress(&decompressor);
  jpeg_destroy_decompress(&decompressor);
  return image;
}
