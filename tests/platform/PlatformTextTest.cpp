/*
 * Wraps sample texts in a PlatformText, then compares the reported length with a count of UTF-16
 * units and the text read back with the original UTF-8 bytes.
 */
#include "platform/PlatformText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace text;
using platform::PlatformText;

TEST(PlatformTextTest, CountsUTF16UnitsAndGivesBackTheSameScalars) {
  struct Case {
    Text text;
    std::int64_t length;
  };
  const std::vector<Case> cases = {
      {""_t, 0},
      {"Zelva"_t, 5},
      {"俺、Zelvaプロ\u30AF\u3099ラマになります。"_t, 19},  // 18 characters
      {"実は私は\U0001F47D"_t, 6},                          // one scalar, two units
      {"\u30AD\u3099\u30E2\u30FC\u30A6\u3099"_t, 6},
  };
  for (const Case& c : cases) {
    const PlatformText object(c.text);
    EXPECT_EQ(object.length(), c.length) << c.text;
    EXPECT_EQ(object.text().utf8(), c.text.utf8()) << c.text;  // byte for byte, not normalised
  }
}

}  // namespace
