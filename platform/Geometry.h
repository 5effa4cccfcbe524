#pragma once

// Geometry: our layer in place of the platform's point, size and rectangle types, with their
// real coordinate type CGFloat (double precision).
//
// Texts, alike in the plain and the debug form, each number in the plain form of a Double:
//   CGPoint  "(x, y)"                    "(10.0, 15.0)"
//   CGSize   "(width, height)"           "(120.0, 90.0)"
//   CGRect   "(x, y, width, height)"     "(10.0, 15.0, 120.0, 90.0)"
// A rectangle prints its size as stored; CGRectGetWidth and CGRectGetHeight read it as the
// non-negative extent, so a rectangle with a negative width is as wide as its mirror image.

#include <cmath>
#include <string>

#include "valuetext/Forms.h"
#include "valuetext/Scalars.h"

namespace platform {

using CGFloat = double;

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
  friend bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
  friend bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  friend bool operator==(const CGRect&, const CGRect&) = default;
};

inline CGFloat CGRectGetWidth(const CGRect& rect) { return std::fabs(rect.size.width); }
inline CGFloat CGRectGetHeight(const CGRect& rect) { return std::fabs(rect.size.height); }

namespace internal {  // not part of the API

// "(a, b, ...)", each number in the plain form of a Double.
template <class... Reals>
void writeCoordinates(std::string& out, Reals... reals) {
  out += '(';
  bool first = true;
  ((out += first ? "" : ", ", first = false,
    valuetext::writeValue(out, reals, valuetext::Form::plain)),
   ...);
  out += ')';
}

}  // namespace internal

}  // namespace platform

template <>
struct valuetext::Formatter<platform::CGPoint> {
  static void write(std::string& out, const platform::CGPoint& point, Form) {
    platform::internal::writeCoordinates(out, point.x, point.y);
  }
  static void writeTypeName(std::string& out, bool) { out += "CGPoint"; }
};

template <>
struct valuetext::Formatter<platform::CGSize> {
  static void write(std::string& out, const platform::CGSize& size, Form) {
    platform::internal::writeCoordinates(out, size.width, size.height);
  }
  static void writeTypeName(std::string& out, bool) { out += "CGSize"; }
};

template <>
struct valuetext::Formatter<platform::CGRect> {
  static void write(std::string& out, const platform::CGRect& rect, Form) {
    platform::internal::writeCoordinates(out, rect.origin.x, rect.origin.y, rect.size.width,
                                         rect.size.height);
  }
  static void writeTypeName(std::string& out, bool) { out += "CGRect"; }
};
