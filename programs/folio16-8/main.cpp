// Folio16-8: juices made through selectors. A fruit makes a juice by a direct call and by the
// selector makeJuice; the juices are asked their names by the selector name; who holds which
// reference decides which juices die at the end, and in which order.

#include "programs/folio16-8/Foods.h"

using namespace folio16_8;

int main() {
  // The fruits and the selectors live to the end of the run.
  const Retained<Fruit> pear = allocInit<Fruit>("梨"_t);
  const Retained<Fruit> peach = allocInit<Fruit>("モモ"_t);
  const Retained<Fruit> orange = allocInit<Fruit>("みかん"_t);
  keepToEndOfRun(pear);
  keepToEndOfRun(peach);
  keepToEndOfRun(orange);
  const SEL selmake = sel_registerName("makeJuice");
  const SEL selname = sel_registerName("name");

  // A direct call: the script holds the juice's one reference.
  const Retained<Food> first = pear->makeJuice();
  // By selector: the reference handed back is adopted...
  const Retained<NSObject> second = forced(peach->performSelector(selmake, peach.get())).adopt();
  // ... or copied, so that the handed one is never given back.
  const Retained<NSObject> third = forced(orange->performSelector(selmake, orange.get())).copy();

  {
    const Array<Retained<NSObject>> juices = {first, second, third};
    for (const Retained<NSObject>& juice : juices) {
      if (Optional<Unmanaged<NSObject>> name = juice->performSelector(selname)) {
        printItems(std::move(*name).adopt());
      }
    }
  }
  // The list has gone; the references go last first: the third juice keeps its handed one,
  // the second and then the first die.
  return 0;
}
