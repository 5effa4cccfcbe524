// Zelvor15's image block: "./raradOruv03.png" made into "./raradOruv03.jpg", with «Done»; any
// other input leaves no line, no file and nothing on standard error.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programs/zelvor15/ImageConversion.h"
#include "support/CapturedOutput.h"
#include "support/ChildProcess.h"
#include "support/ImageFiles.h"
#include "support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a scratch working directory of its own.
class Zelvor15ImageTest : public testing::Test {
 protected:
  // The block names its files relative to the working directory, so this change is what points it
  // at the scratch files.
  void SetUp() override { fs::current_path(scratch_.path()); }
  // The working directory belongs to the whole process: without this step the next test would take
  // this scratch directory as its start_.
  void TearDown() override { fs::current_path(start_); }

  void write(const std::string& name, const Bytes& bytes) const { scratch_.write(name, bytes); }
  Bytes read(const std::string& name) const { return scratch_.read<Bytes>(name); }
  std::vector<std::string> names() const { return scratch_.names(); }

  // What the block prints to standard output, with standard error checked to stay empty.
  static std::string convert() {
    // Capture starts before the block runs and is ended by GetCapturedStderr, so each call checks
    // its own output only.
    testing::internal::CaptureStderr();
    const std::string printed = capturedOutput(zelvor15::convertImage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return printed;
  }

  // Set when the fixture is constructed, before SetUp moves away, so it still holds the directory
  // to go back to.
  const fs::path start_ = fs::current_path();
  const ScratchDirectory scratch_;
};

TEST_F(Zelvor15ImageTest, APNGBecomesAJPEGBesideItOverWhite) {
  write("raradOruv03.png", pngOf(halfTransparent(120, 80)));
  EXPECT_EQ(convert(), "Done\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"raradOruv03.jpg", "raradOruv03.png"}));
  const Bytes jpeg = read("raradOruv03.jpg");
  // Stops the test here on a tiny file, since size() - 2 below would wrap around on an empty one.
  ASSERT_GT(jpeg.size(), 4u);
  // FF D8 opens a JPEG and FF D9 ends it, so the four bytes together show a file written through
  // to its end.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  const JPEGFrame frame = jpegFrame(jpeg);
  EXPECT_EQ(frame.width, 120);
  EXPECT_EQ(frame.height, 80);
  EXPECT_EQ(frame.components, 3);
  // The usual luminance table starts with 16 and quality 50 leaves it unscaled; quality 75 would
  // halve it to 8.
  EXPECT_EQ(firstQuantizer(jpeg), 16);  // quality 50
  const RGBImage decoded = decodedJPEG(jpeg);
  // Column 100 of 120 lies well inside the right half. The bound is 245 and not 255 because JPEG
  // is lossy.
  const unsigned char* formerlyTransparent = decoded.at(100, 40);
  for (int c = 0; c < 3; ++c) EXPECT_GE(formerlyTransparent[c], 245) << "component " << c;
}

TEST_F(Zelvor15ImageTest, AnExistingJPEGIsReplacedWhole) {
  write("raradOruv03.png", pngOf(halfTransparent(16, 16)));
  // Far longer than a 16 x 16 JPEG, so writing over it without truncating would leave the size at
  // 200000 and 'x' as the last byte.
  write("raradOruv03.jpg", Bytes(200000, 'x'));
  EXPECT_EQ(convert(), "Done\n");
  const Bytes jpeg = read("raradOruv03.jpg");
  EXPECT_LT(jpeg.size(), 200000u);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  EXPECT_EQ(jpegFrame(jpeg).width, 16);
  EXPECT_EQ(names(), (std::vector<std::string>{"raradOruv03.jpg", "raradOruv03.png"}));
}

TEST_F(Zelvor15ImageTest, AnythingButAWholeSoundPNGGivesNoLineAndNoFile) {
  const Bytes png = pngOf(halfTransparent(64, 48));
  const std::string words = "Zelva\n";
  struct Case {
    const char* kind;
    Bytes bytes;
  };
  // The cut of 20 bytes takes the 12-byte end chunk and 8 bytes of what precedes it.
  for (const Case& c : {Case{"a text file", Bytes(words.begin(), words.end())},
                        Case{"a truncated PNG",
                             Bytes(png.begin(), png.begin() + static_cast<long>(png.size() - 20))},
                        Case{"a bad checksum", withBadChecksum(png)},
                        Case{"100000 x 100000 pixels", claimingSize(png, 100000, 100000)}}) {
    write("raradOruv03.png", c.bytes);
    EXPECT_EQ(convert(), "") << c.kind;
    EXPECT_EQ(names(), std::vector<std::string>{"raradOruv03.png"}) << c.kind;
  }
  // The name must be free before a directory can take it; the gap also serves as the missing-file
  // case.
  fs::remove("raradOruv03.png");
  EXPECT_EQ(convert(), "") << "no file";
  EXPECT_EQ(names(), std::vector<std::string>{});
  fs::create_directory("raradOruv03.png");
  EXPECT_EQ(convert(), "") << "a directory";
  EXPECT_EQ(names(), std::vector<std::string>{"raradOruv03.png"});
}

// 32767 x 32767 pixels in 130 KB, 4 GiB as RGBA: refused before its pixels are asked for, so
// the block runs to its end inside a memory limit that would end it at such a request.
TEST_F(Zelvor15ImageTest, ADecompressionBombGivesNoLineAndNoFileWithinAMemoryLimit) {
  write("raradOruv03.png", allZeroOneBitGray(32767, 32767));
  // Only the returned number is checked, so the lambda compares both outputs itself; a failed
  // EXPECT inside convert() would not change that number. The limit is 64 MiB, while even the
  // packed rows, 4096 bytes each, come to about 128 MiB.
  const int status = exitStatusWithinMemory(64 << 20, [] {
    testing::internal::CaptureStderr();
    const std::string printed = capturedOutput(zelvor15::convertImage);
    return printed.empty() && testing::internal::GetCapturedStderr().empty() ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "1: printed something; 137 or 1 under AddressSanitizer: an allocation "
                          "beyond the limit";
  EXPECT_EQ(names(), std::vector<std::string>{"raradOruv03.png"});
}

TEST_F(Zelvor15ImageTest, AJPEGThatCannotBeWrittenLeavesNoLineAndNoFile) {
  write("raradOruv03.png", pngOf(halfTransparent(16, 16)));
  // The inner directory keeps the output name from being an empty directory, which a plain remove
  // could clear away.
  fs::create_directories("raradOruv03.jpg/inside");
  EXPECT_EQ(convert(), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"raradOruv03.jpg", "raradOruv03.png"}));
  EXPECT_TRUE(fs::is_directory("raradOruv03.jpg/inside"));
}

}  // namespace
