#pragma once

// Block 8 of Zelvor15: a PNG image in the working directory made into a JPEG beside it, through
// the platform's byte buffers and bitmap images.

#include "platform/BitmapImage.h"
#include "platform/Data.h"
#include "valuetext/ValueText.h"

namespace zelvor15 {

using namespace valuetext;
using platform::BitmapImageRep;
using platform::Data;
using platform::URL;

// The image could not be decoded or encoded.
struct ImgError {
  enum Case { ng } value;
  VALUE_TEXT_CASES(ImgError, ng)
};

// Converts "./raradOruv03.png" into "./raradOruv03.jpg" (compression factor 0.5, transparent
// areas over white) and prints "Done". When the file cannot be read, is no PNG image, or the
// JPEG cannot be written, it prints nothing and leaves no file.
inline void convertImage() {
  const URL input = URL::fileURLWithPath("./raradOruv03.png"_t);
  const URL output = input.deletingPathExtension().appendingPathExtension("jpg"_t);
  try {
    const Data png = Data::contentsOf(input);
    const Optional<BitmapImageRep> bitmap = BitmapImageRep::fromData(png);
    if (!bitmap) throw ImgError(ImgError::ng);
    const Optional<Data> jpeg = bitmap->jpegRepresentation(
        {.compressionFactor = 0.5, .fallbackBackgroundColor = platform::Color::white()});
    if (!jpeg) throw ImgError(ImgError::ng);
    jpeg->writeAtomically(output);
    printItems("Done"_t);
  } catch (const platform::FileError&) {
    // Not read or not written: nothing to say.
  } catch (const ImgError&) {
    // Not an image: nothing to say.
  }
}

}  // namespace zelvor15
