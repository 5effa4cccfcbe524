#pragma once

// The taxi tariffs of Zelvor13. Four classes describe one tariff each and compute fares through
// a closure that meter(midnight:) makes and a lazy field keeps; they differ only in what that
// closure captures, and so in whether the object can ever die:
//
//   TaxiFare     the object itself, strongly: once a lazy fare has been read, object and closure
//                hold each other and the object lives to the end of the run
//   TaxiFare2    copies of the four tariff fields, taken when the closure is made
//   TaxiFare2b   the same copies, taken into constants first
//   TaxiFare3    the object, unowned: the fields are read at each call, and a call after the
//                object died traps
//
// What the four share (the fields, the lazy fares, the destructor message) is one base class.

#include <functional>

#include "valuetext/ValueText.h"

namespace zelvor13 {

using namespace valuetext;

// A fare closure: a distance in metres to a fare.
using Fare = std::function<Int(Int)>;
// A distance in metres and what it costs: (m: 2000, 730).
using MetersAndCharge = Tuple<Labeled<"m", Int>, Int>;

// The fare rule: the flag-down fare up to firstMeters; beyond it, upCharge for each step of
// upMeters, counting one step more than the whole steps (so exactly upMeters beyond already
// costs two). By night the distance counts 1.2 times, truncated to whole metres. Every step
// traps on overflow; so does a night distance outside Int, and upMeters 0 beyond firstMeters.
inline Int fareFor(Int meters, bool midnight, Int firstMeters, Int flagDown, Int upMeters,
                   Int upCharge) {
  const Int dist = midnight ? truncated<Int>(static_cast<double>(meters) * 1.2) : meters;
  const Int extra = checkedSubtract(dist, firstMeters);
  if (extra <= 0) return flagDown;
  const Int steps = checkedDivide(extra, upMeters);
  return checkedAdd(flagDown, checkedMultiply(checkedAdd(steps, 1), upCharge));
}

class TaxiTariff : public Object {
 public:
  VALUE_TEXT_CLASS(TaxiTariff)
  // init(first:after:)
  TaxiTariff(const MetersAndCharge& first, const MetersAndCharge& after)
      : firstMeters(first.get<"m">()),
        flagDown(first.get<1>()),
        upMeters(after.get<"m">()),
        upCharge(after.get<1>()) {}
  // The message comes first; the fare closures, if they were made, go after it.
  ~TaxiTariff() override { printItems("deinit: TaxiFare"_t); }

  // A new fare closure for this tariff; each class captures what it needs.
  virtual Fare meter(bool midnight) = 0;
  Int fare(Int meters, bool midnight) const {
    return fareFor(meters, midnight, firstMeters, flagDown, upMeters, upCharge);
  }

  const Int firstMeters;
  const Int flagDown;
  const Int upMeters;
  const Int upCharge;
  // Made by meter(midnight:) at the first read; may be replaced by assigning.
  Lazy<Fare> daytime{[this] { return meter(false); }};
  Lazy<Fare> nighttime{[this] { return meter(true); }};
};

class TaxiFare : public TaxiTariff {
 public:
  VALUE_TEXT_CLASS(TaxiFare)
  using TaxiTariff::TaxiTariff;

  // The closure owns the object that keeps it: a cycle that nothing breaks, so the object is
  // kept to the end of the run on purpose (and stays reachable, not lost).
  Fare meter(bool midnight) override {
    const Ref<TaxiFare> self = refTo(*this);
    keepToEndOfRun(self);
    return [self, midnight](Int meters) { return self->fare(meters, midnight); };
  }
};

class TaxiFare2 : public TaxiTariff {
 public:
  VALUE_TEXT_CLASS(TaxiFare2)
  using TaxiTariff::TaxiTariff;

  Fare meter(bool midnight) override {
    return [midnight, first = firstMeters, down = flagDown, up = upMeters, charge = upCharge](
               Int meters) { return fareFor(meters, midnight, first, down, up, charge); };
  }
};

class TaxiFare2b : public TaxiTariff {
 public:
  VALUE_TEXT_CLASS(TaxiFare2b)
  using TaxiTariff::TaxiTariff;

  Fare meter(bool midnight) override {
    const Int first = firstMeters;
    const Int down = flagDown;
    const Int up = upMeters;
    const Int charge = upCharge;
    return [=](Int meters) { return fareFor(meters, midnight, first, down, up, charge); };
  }
};

class TaxiFare3 : public TaxiTariff {
 public:
  VALUE_TEXT_CLASS(TaxiFare3)
  using TaxiTariff::TaxiTariff;

  Fare meter(bool midnight) override {
    const Unowned<TaxiFare3> self = refTo(*this);
    return [self, midnight](Int meters) { return self->fare(meters, midnight); };
  }
};

// Block Q, once per class: the Tokyo and the Kyoto day fares side by side for 1 to 5 km, from
// three tariffs of which the second is never read; then the block lets them go, Kyoto's first,
// then the unread one, then Tokyo's.
template <class Tariff>
void printFareTable() {
  Ref<Tariff> tokyo = make<Tariff>(MetersAndCharge(2000, 730), MetersAndCharge(280, 90));
  Ref<Tariff> unread = make<Tariff>(MetersAndCharge(2000, 680), MetersAndCharge(266, 80));
  Ref<Tariff> kyoto = make<Tariff>(MetersAndCharge(1700, 620), MetersAndCharge(276, 80));
  printItems("\t東京\t京都"_t);
  for (Int distance = 1000; distance <= 5000; distance = checkedAdd(distance, 1000)) {
    const Int inTokyo = tokyo->daytime.get()(distance);
    const Int inKyoto = kyoto->daytime.get()(distance);
    printItems(interpolated(distance, ":\t", inTokyo, "\t", inKyoto));
  }
  kyoto.reset();
  unread.reset();
  tokyo.reset();
}

}  // namespace zelvor13
