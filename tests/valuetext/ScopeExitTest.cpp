// Scope-exit guards: when their actions run, in which order, and what they see.

#include "valuetext/ScopeExit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

// Guard actions and the code around them append words to one string, which is read after the scope
// has closed, so the text records the order of events. The tests cover a normal end, return,
// continue, break and a thrown exception. The guards are named locals, because an unnamed one
// would die at once and act too early.
TEST(ScopeExitTest, ActionsRunLastRegisteredFirstAfterTheRestOfTheScope) {
  std::string events;
  {
    const ScopeExit first([&] { events += "first "; });
    const ScopeExit second([&] { events += "second "; });
    events += "body ";
  }
  EXPECT_EQ(events, "body second first ");
}

TEST(ScopeExitTest, ActionReadsVariablesAsTheyAreWhenItRuns) {
  std::string seen;
  {
    Int level = 1;
    // The reference capture makes the action read 1000; a copy would have kept 1.
    const ScopeExit report([&] { seen = plainText(level).utf8(); });
    level = 1000;
  }
  EXPECT_EQ(seen, "1000");
}

TEST(ScopeExitTest, ActionsRunOnEveryWayOutOfTheScope) {
  std::string events;
  const auto returnsEarly = [&](bool early) {
    const ScopeExit leave([&] { events += "left "; });
    if (early) return;
    events += "end ";
  };
  returnsEarly(true);
  returnsEarly(false);
  EXPECT_EQ(events, "left end left ");

  events.clear();
  // Pass 1 reaches the end, 2 continues and 3 breaks, so 4 never starts.
  for (Int pass = 1; pass <= 4; ++pass) {
    const ScopeExit leave([&] { events += interpolated("defer:", pass, " ").utf8(); });
    if (pass == 2) continue;
    if (pass == 3) break;
    events += "loop ";
  }
  EXPECT_EQ(events, "loop defer:1 defer:2 defer:3 ");

  events.clear();
  try {
    const ScopeExit outer([&] { events += "outer "; });
    const ScopeExit inner([&] { events += "inner "; });
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
    events += "caught";
  }
  EXPECT_EQ(events, "inner outer caught");
}

}  // namespace
