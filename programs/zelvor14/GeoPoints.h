#pragma once

// The generic class chain of Zelvor14: GeoPoint<T> holds a latitude and a longitude of a real
// type T; GPSPoint<T> adds its own text and a copy() that makes an object of the receiver's own
// class; ViewPoint, a GPSPoint<double> with a name, writes its coordinates with compass letters.
// Reals print in their own precision: a GPSPoint<float> never widens its coordinates.

#include <concepts>
#include <utility>

#include "valuetext/ValueText.h"

namespace zelvor14 {

using namespace valuetext;

template <std::floating_point T>
class GeoPoint : public Object {
 public:
  VALUE_TEXT_CLASS(GeoPoint)
  GeoPoint(T lat, T lon) : latitude(lat), longitude(lon) {}

  // "35.7004, 139.77217"
  virtual Text toString() const { return interpolated(latitude, ", ", longitude); }

  T latitude;
  T longitude;
};

template <std::floating_point T>
class GPSPoint : public GeoPoint<T> {
 public:
  VALUE_TEXT_CLASS(GPSPoint)
  GPSPoint(T lat, T lon) : GeoPoint<T>(lat, lon) {}

  virtual Text description() const { return "GPSPoint: "_t + this->toString(); }

  // A new object of the receiver's own class with the same coordinates, made by that class's
  // init(lat:lon:).
  virtual Ref<GPSPoint> copy() const { return makeOfOwnClass(this->latitude, this->longitude); }

 protected:
  // init(lat:lon:), the initializer every class of the chain has, reached through the object's
  // class: each class makes an object of its own.
  virtual Ref<GPSPoint> makeOfOwnClass(T lat, T lon) const { return make<GPSPoint>(lat, lon); }
};

class ViewPoint : public GPSPoint<double> {
 public:
  VALUE_TEXT_CLASS(ViewPoint)
  ViewPoint(Text initialName, double lat, double lon)
      : GPSPoint<double>(lat, lon), name(std::move(initialName)) {}
  ViewPoint(double lat, double lon) : ViewPoint("(none)"_t, lat, lon) {}

  // "N36.238064, E137.968457": south and west as positive numbers after S and W.
  Text toString() const override {
    const Text north = latitude >= 0 ? interpolated("N", latitude) : interpolated("S", -latitude);
    const Text east = longitude >= 0 ? interpolated("E", longitude) : interpolated("W", -longitude);
    return north + ", "_t + east;
  }

  Text description() const override { return interpolated("ViewPoint: ", name, ", ", toString()); }

  // A copy that keeps the name.
  Ref<GPSPoint<double>> copy() const override { return make<ViewPoint>(name, latitude, longitude); }

  const Text name;

 protected:
  Ref<GPSPoint<double>> makeOfOwnClass(double lat, double lon) const override {
    return make<ViewPoint>(lat, lon);
  }
};

}  // namespace zelvor14
