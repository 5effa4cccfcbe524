// The image layer's PNG-to-JPEG conversion (decode to RGBA, lay over white, encode at quality 50)
// against the codecs called directly on the same 12-megapixel RGBA image, libjpeg-turbo encoding
// the rows that libpng decodes: straight to RGB over white (the same result), and, as the floor
// of the codecs alone, to RGBA whose alpha the encoder drops unblended.

#include <benchmark/benchmark.h>

#include "platform/BitmapImage.h"
#include "support/ImageFiles.h"

namespace {

// 4000 x 3000: gradients and a pattern, with a transparent band and a half-transparent one.
const Bytes& twelveMegapixelPNG() {
  static const Bytes png = [] {
    RGBAImage image{4000, 3000, Bytes(4000u * 3000u * 4u)};
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        unsigned char* pixel = image.at(x, y);
        pixel[0] = static_cast<unsigned char>(x * 255 / image.width);
        pixel[1] = static_cast<unsigned char>(y * 255 / image.height);
        pixel[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
        pixel[3] = y < 500 ? 0 : y < 1000 ? 128 : 255;
      }
    }
    return pngOf(image);
  }();
  return png;
}

void LayerConversion(benchmark::State& state) {
  const platform::Data png{std::span<const unsigned char>(twelveMegapixelPNG())};
  for (auto _ : state) {
    const auto bitmap = platform::BitmapImageRep::fromData(png);
    const auto jpeg = bitmap->jpegRepresentation(
        {.compressionFactor = 0.5, .fallbackBackgroundColor = platform::Color::white()});
    benchmark::DoNotOptimize(jpeg->count());
  }
}
BENCHMARK(LayerConversion)->Unit(benchmark::kMillisecond)->MinTime(3);

// state.range(0): 1 to composite over white in libpng, 0 to decode RGBA and drop the alpha.
void CodecsCalledDirectly(benchmark::State& state) {
  const bool composite = state.range(0) == 1;
  const Bytes& png = twelveMegapixelPNG();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = composite ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const int components = composite ? 3 : 4;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    const png_color white{255, 255, 255};
    png_image_finish_read(&image, &white, pixels.data(), 0, nullptr);

    const Bytes jpeg = jpegOf(pixels.data(), image.width, image.height,
                              composite ? JCS_RGB : JCS_EXT_RGBX, components, 50);
    benchmark::DoNotOptimize(jpeg.size());
  }
}
BENCHMARK(CodecsCalledDirectly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
