/*
 * Checks the text forms of points, sizes and rectangles, and the extents read from a rectangle.
 */
#include "platform/Geometry.h"

#include <gtest/gtest.h>

#include "support/TextForms.h"

namespace {

using namespace platform;

TEST(GeometryTest, PointsSizesAndRectanglesPrintTheirNumbersAsDoublesInBothForms) {
  const CGRect rect{{10, 15}, {120, 90}};
  EXPECT_EQ(plain(rect), "(10.0, 15.0, 120.0, 90.0)");
  EXPECT_EQ(debug(rect), "(10.0, 15.0, 120.0, 90.0)");
  EXPECT_EQ(plain(CGPoint{-0.5, 1e16}), "(-0.5, 1e+16)");
  EXPECT_EQ(debug(CGSize{0, 2.25}), "(0.0, 2.25)");
  EXPECT_EQ(std::string(valuetext::typeNameText<CGRect>(true).utf8()), "CGRect");
}

TEST(GeometryTest, WidthAndHeightAreNeverNegative) {
  // The size runs left and up from the origin. Width and height come back as magnitudes, so -120
  // is read as 120.0.
  const CGRect mirrored{{130, 105}, {-120, -90}};
  EXPECT_EQ(CGRectGetWidth(mirrored), 120.0);
  EXPECT_EQ(CGRectGetHeight(mirrored), 90.0);
  EXPECT_EQ(CGRectGetWidth(CGRect{{1, 2}, {3, 4}}), 3.0);
}

}  // namespace
