// The image layer: PNG images decoded by libpng and encoded as JPEG by libjpeg-turbo, laid over
// the fallback background; inputs that are not a whole, sound PNG image give nothing, silently.

#include "platform/BitmapImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ImageFiles.h"

namespace {

using namespace platform;
using valuetext::Optional;

// Builds PNG bytes in memory, decodes them through BitmapImageRep::fromData and, where an image
// comes back, encodes it with jpegRepresentation and examines the JPEG's markers, frame header or
// decoded pixels. The two converters here carry bytes into and out of Data, since the support
// helpers work on Bytes. Pixel checks allow a margin because JPEG is lossy. The tests share
// nothing but constant properties, so their order does not matter.
Data dataOf(const Bytes& bytes) { return Data(std::span<const UInt8>(bytes)); }
Bytes bytesOf(const Data& data) { return Bytes(data.begin(), data.end()); }

const JPEGProperties kHalfQualityOverWhite{.compressionFactor = 0.5,
                                           .fallbackBackgroundColor = Color::white()};

TEST(BitmapImageTest, TransparentPixelsBecomeTheFallbackBackgroundInABaselineColourJPEG) {
  const Optional<BitmapImageRep> bitmap =
      BitmapImageRep::fromData(dataOf(pngOf(halfTransparent(64, 48))));
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->pixelsWide(), 64);
  EXPECT_EQ(bitmap->pixelsHigh(), 48);

  const Optional<Data> encoded = bitmap->jpegRepresentation(kHalfQualityOverWhite);
  ASSERT_TRUE(encoded.has_value());
  const Bytes jpeg = bytesOf(*encoded);
  // Guards the indexing that follows: with an empty buffer, size() - 2 would wrap around to a huge
  // index.
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[0], 0xFF);  // SOI
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);  // EOI
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  const JPEGFrame frame = jpegFrame(jpeg);
  // 0xC0 is SOF0, the baseline frame marker; a progressive JPEG would carry 0xC2 instead.
  EXPECT_EQ(frame.marker, 0xC0);
  EXPECT_EQ(frame.width, 64);
  EXPECT_EQ(frame.height, 48);
  EXPECT_EQ(frame.components, 3);
  // Quality 50 scales the standard luminance table by 100%: its first entry stays 16.
  EXPECT_EQ(firstQuantizer(jpeg), 16);

  const RGBImage decoded = decodedJPEG(jpeg);
  // Merely dropping the alpha channel would leave this pixel near 0, while blending over white
  // gives about 255, so 245 separates the two with room for compression loss.
  const unsigned char* transparent = decoded.at(56, 24);  // black behind alpha 0
  for (int c = 0; c < 3; ++c) EXPECT_GE(transparent[c], 245) << "component " << c;
  const unsigned char* red = decoded.at(8, 24);
  EXPECT_GE(red[0], 200);
  EXPECT_LE(red[1], 40);
  EXPECT_LE(red[2], 40);
}

TEST(BitmapImageTest, HalfTransparentPixelsBlendWithTheBackgroundColour) {
  // Every byte starts at 0, so the loop sets just blue and alpha; red and green stay 0.
  RGBAImage image{16, 16, Bytes(16 * 16 * 4, 0)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      unsigned char* pixel = image.at(x, y);
      pixel[2] = 255, pixel[3] = 128;  // half-transparent blue
    }
  }
  const Optional<BitmapImageRep> bitmap = BitmapImageRep::fromData(dataOf(pngOf(image)));
  ASSERT_TRUE(bitmap.has_value());
  // Full quality keeps the loss small, so the margin of 8 tests the blend itself. Alpha 128 of 255
  // leaves 127/255 of the background: red 255 * 127/255 = 127, blue 255 * 128/255 = 128.
  const RGBImage decoded = decodedJPEG(bytesOf(*bitmap->jpegRepresentation(
      {.compressionFactor = 1.0, .fallbackBackgroundColor = Color{255, 0, 0}})));
  const unsigned char* pixel = decoded.at(8, 8);  // over red: about (127, 0, 128)
  EXPECT_NEAR(pixel[0], 127, 8);
  EXPECT_NEAR(pixel[1], 0, 8);
  EXPECT_NEAR(pixel[2], 128, 8);
}

TEST(BitmapImageTest, DecodesEveryKindOfPNG) {
  const std::vector<unsigned char> gray(20 * 10, 128);
  const std::vector<unsigned char> grayAlpha(20 * 10 * 2, 0);
  const std::vector<unsigned char> rgb(20 * 10 * 3, 60);
  // The linear format takes 16-bit components with colour premultiplied by alpha; equal values
  // throughout keep colour from exceeding alpha.
  const std::vector<std::uint16_t> deep(20 * 10 * 4, 30000);
  struct Case {
    const char* kind;
    png_uint_32 format;
    const void* pixels;
  };
  for (const Case& c :
       {Case{"gray", PNG_FORMAT_GRAY, gray.data()},
        Case{"gray and alpha", PNG_FORMAT_GA, grayAlpha.data()},
        Case{"colour", PNG_FORMAT_RGB, rgb.data()},
        Case{"16-bit colour and alpha", PNG_FORMAT_LINEAR_RGB_ALPHA, deep.data()}}) {
    const Optional<BitmapImageRep> bitmap =
        BitmapImageRep::fromData(dataOf(pngOf(20, 10, c.format, c.pixels)));
    ASSERT_TRUE(bitmap.has_value()) << c.kind;
    const Optional<Data> jpeg = bitmap->jpegRepresentation(kHalfQualityOverWhite);
    ASSERT_TRUE(jpeg.has_value()) << c.kind;
    const JPEGFrame frame = jpegFrame(bytesOf(*jpeg));
    EXPECT_EQ(frame.width, 20) << c.kind;
    EXPECT_EQ(frame.height, 10) << c.kind;
    // Gray sources must come out with three components too.
    EXPECT_EQ(frame.components, 3) << c.kind;
  }
}

// Two colours in stripes, as a paletted PNG: one with a PLTE chunk.
Bytes palettedPNG() {
  const unsigned char colours[] = {255, 0, 0, 0, 0, 255};
  std::vector<unsigned char> indexes(16 * 16);
  for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = (i / 16) % 2;
  return pngOf(16, 16, PNG_FORMAT_RGB_COLORMAP, indexes.data(), colours, 2);
}

TEST(BitmapImageTest, GivesNothingForBytesThatAreNotAWholeSoundPNGImage) {
  const Bytes png = pngOf(halfTransparent(64, 48));
  const Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  const std::size_t imageDataLength = bigEndian32(&png[chunkAt(png, "IDAT")]);
  const Bytes paletted = palettedPNG();
  ASSERT_TRUE(BitmapImageRep::fromData(dataOf(paletted)).has_value());
  const std::string textFile = "not an image\n";
  struct Case {
    const char* kind;
    Bytes bytes;
  };
  for (const Case& c :
       {Case{"empty", {}}, Case{"text", Bytes(textFile.begin(), textFile.end())},
        Case{"truncated", truncated}, Case{"bad checksum", withBadChecksum(png)},
        Case{"bad IHDR checksum", withChecksumBroken(png, "IHDR")},
        Case{"bad PLTE checksum", withChecksumBroken(paletted, "PLTE")},
        Case{"bad IDAT checksum", withChecksumBroken(png, "IDAT")},
        Case{"unknown critical chunk", withChunkBefore(png, "IDAT", chunkOf("ZZZZ", {1, 2, 3}))},
        Case{"damaged image data", withImageDataChanged(png, imageDataLength / 2)},
        Case{"bad zlib check", withImageDataChanged(png, imageDataLength - 1)},
        Case{"image data ends before the last row", claimingSize(png, 64, 49)},
        Case{"100000 x 100000", claimingSize(png, 100000, 100000)},
        Case{"65501 wide", claimingSize(png, 65501, 1)},
        Case{"65501 high", claimingSize(png, 1, 65501)}}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BitmapImageRep::fromData(dataOf(c.bytes)).has_value()) << c.kind;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.kind;
  }
}

// libpng's reader drops an ancillary chunk whose checksum is bad and reads nothing after the
// image data.
TEST(BitmapImageTest, TakesAnImageWhoseOnlyDamageIsWhereTheReaderDoesNotLook) {
  const Bytes png = pngOf(halfTransparent(64, 48));
  const std::string keyAndText = std::string("Comment") + '\0' + "kept aside";
  const Bytes comment = chunkOf("tEXt", Bytes(keyAndText.begin(), keyAndText.end()));
  Bytes trailing = png;
  trailing.insert(trailing.end(), {'m', 'o', 'r', 'e'});
  struct Case {
    const char* kind;
    Bytes bytes;
    Int height;
  };
  for (const Case& c : {
           Case{"bad tEXt checksum before IDAT",
                withChecksumBroken(withChunkBefore(png, "IDAT", comment), "tEXt"), 48},
           Case{"bad tEXt checksum after IDAT",
                withChecksumBroken(withChunkBefore(png, "IEND", comment), "tEXt"), 48},
           Case{"unknown critical chunk after IDAT",
                withChunkBefore(png, "IEND", chunkOf("ZZZZ", {1, 2, 3})), 48},
           Case{"bad IEND checksum", withChecksumBroken(png, "IEND"), 48},
           Case{"no IEND",
                Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(chunkAt(png, "IEND"))),
                48},
           Case{"trailing bytes", trailing, 48},
           Case{"image data beyond the last row", claimingSize(png, 64, 47), 47},
       }) {
    testing::internal::CaptureStderr();
    const Optional<BitmapImageRep> bitmap = BitmapImageRep::fromData(dataOf(c.bytes));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.kind;
    ASSERT_TRUE(bitmap.has_value()) << c.kind;
    EXPECT_EQ(bitmap->pixelsWide(), 64) << c.kind;
    EXPECT_EQ(bitmap->pixelsHigh(), c.height) << c.kind;
  }
}

TEST(BitmapImageTest, ATransparencyChunkWithABadChecksumIsDroppedWithItsTransparency) {
  const std::vector<unsigned char> grey(8 * 8 * 3, 10);
  const Bytes transparentGrey = withChunkBefore(pngOf(8, 8, PNG_FORMAT_RGB, grey.data()), "IDAT",
                                                chunkOf("tRNS", {0, 10, 0, 10, 0, 10}));
  // The red of the centre pixel laid over white, or -1 for no image.
  const auto centreOverWhite = [](const Bytes& png) {
    const Optional<BitmapImageRep> bitmap = BitmapImageRep::fromData(dataOf(png));
    if (!bitmap) return -1;
    const RGBImage decoded =
        decodedJPEG(bytesOf(*bitmap->jpegRepresentation(kHalfQualityOverWhite)));
    return int{decoded.at(4, 4)[0]};
  };
  EXPECT_GE(centreOverWhite(transparentGrey), 245);
  const int dropped = centreOverWhite(withChecksumBroken(transparentGrey, "tRNS"));
  EXPECT_GE(dropped, 0);
  EXPECT_LE(dropped, 20);
}

// The budget counts pixels, 4 bytes each, whatever the file's own depth: 8192 x 8192 fits it
// exactly.
TEST(BitmapImageTest, TakesAnImageWhosePixelsFitTheBudgetAndNoLarger) {
  static_assert(BitmapImageRep::kMaximumPixelBytes == Int{8192} * 8192 * 4);
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    bool taken;
  };
  for (const Case& c : {Case{8192, 8192, true}, Case{8192, 8193, false}, Case{65500, 1024, true},
                        Case{1025, 65500, false}}) {
    const Optional<BitmapImageRep> bitmap =
        BitmapImageRep::fromData(dataOf(allZeroOneBitGray(c.width, c.height)));
    EXPECT_EQ(bitmap.has_value(), c.taken) << c.width << " x " << c.height;
    if (bitmap) {
      EXPECT_EQ(bitmap->pixelsWide(), Int{c.width});
      EXPECT_EQ(bitmap->pixelsHigh(), Int{c.height});
    }
  }
}

// 32767 x 32767 pixels in 130 KB: the image is refused from its header, before its 4 GiB of
// pixels are asked for, so a child whose memory may grow by 64 MiB survives it.
TEST(BitmapImageTest, RefusesADecompressionBombWithoutAllocatingItsPixels) {
  const Data bomb = dataOf(allZeroOneBitGray(32767, 32767));
  ASSERT_LT(bomb.count(), 200 * 1024);
  EXPECT_EQ(
      exitStatusWithinMemory(64 << 20, [&] { return BitmapImageRep::fromData(bomb) ? 1 : 0; }), 0)
      << "1: decoded; 137 or 1 under AddressSanitizer: an allocation beyond the limit";
}

// Opaque noise, which compresses badly: some 2 MB of JPEG at the best quality, so that the
// encoder's output buffer grows many times over.
RGBAImage opaqueNoise(int side) {
  RGBAImage image{side, side, Bytes(static_cast<std::size_t>(side) * side * 4)};
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    image.pixels[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(state >> 24);
  }
  return image;
}

TEST(BitmapImageTest, ALargeEncodingHoldsEveryByteThatLibjpegWrites) {
  const RGBAImage noise = opaqueNoise(1024);
  const Optional<BitmapImageRep> bitmap = BitmapImageRep::fromData(dataOf(pngOf(noise)));
  ASSERT_TRUE(bitmap.has_value());
  const Bytes jpeg = bytesOf(*bitmap->jpegRepresentation({.compressionFactor = 1.0}));
  EXPECT_GT(jpeg.size(), std::size_t{1} << 20);
  EXPECT_EQ(jpeg, jpegOf(noise.pixels.data(), 1024, 1024, JCS_EXT_RGBX, 4, 100));
}

// Memory that runs out part way through an encoding, once the output buffer has grown: the
// encoder gives nothing, and frees what it holds once (a buffer freed twice ends the process).
// Each encoding runs in a process started afresh, where no memory that other tests freed is
// left to spare.
TEST(BitmapImageDeathTest, AnEncodingThatRunsOutOfMemoryPartWayGivesNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer ends a process whose allocation fails before the encoder "
                  "sees the failure";
#endif
  const Optional<BitmapImageRep> bitmap =
      BitmapImageRep::fromData(dataOf(pngOf(opaqueNoise(1024))));
  ASSERT_TRUE(bitmap.has_value());
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const rlim_t headroom : {rlim_t{256} << 10, rlim_t{1} << 20}) {
    EXPECT_EXIT(
        {
          if (!limitAddressSpaceGrowth(headroom)) _exit(124);
          _exit(bitmap->jpegRepresentation({.compressionFactor = 1.0}) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << headroom << " bytes to spare (1: encoded; 124: no limit)";
  }
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
