// Folio16-7: creatures that speak by selector. Each creature of a list is asked whether it
// answers speakTo:; one that does speaks to me, one that doesn't just speaks.

#include "programs/folio16-7/Creatures.h"

using namespace folio16_7;

int main() {
  // The selectors and me live to the end of the run.
  const SEL sel = sel_registerName("speak");
  const SEL selspeak = sel_registerName("speakTo:");
  const Retained<Human> me = allocInit<Human>("良田"_t);
  keepToEndOfRun(me);

  {
    const Array<Retained<Creature>> creatures = {
        allocInit<Human>("遊太"_t), allocInit<Creature>("巨人"_t), allocInit<Human>("瀬能"_t)};
    for (const Retained<Creature>& creature : creatures) {
      if (creature->respondsToSelector(selspeak)) {
        creature->performSelector(selspeak, me.get());
      } else {
        creature->performSelector(sel);
      }
    }
  }  // the list goes, and its creatures with it, silently
  return 0;
}
