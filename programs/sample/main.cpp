// Sample: MyRect, a rectangle class defined at the level of the object runtime (rectobject.o),
// and ARect, its subclass written here, which adds the area.

#include "programs/sample/ARect.h"
#include "valuetext/ValueText.h"

using namespace valuetext;
using namespace sample;

int main() {
  const CGPoint orig{0.0, 12.0};
  const CGPoint ur{15.0, 24.0};
  const Retained<MyRect> rect = allocInit<MyRect>(orig, ur);
  keepToEndOfRun(rect);

  // Each coordinate reads the origin by its own message.
  printItems(interpolated("Origin: ", rect->origin().x, ", ", rect->origin().y, ""));

  const Retained<ARect> a = allocInit<ARect>(orig, ur);
  keepToEndOfRun(a);
  printItems(
      interpolated("Origin: ", a->origin().x, ", ", a->origin().y, ", Area: ", a->area(), ""));
  return 0;
}
