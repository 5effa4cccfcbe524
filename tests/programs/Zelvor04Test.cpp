/*
 * Checks which hours and minutes make a Time and how it prints, then how absent texts pass through
 * the optional parameters and results. An absent value is compared as nil, and forcing one has to
 * end the process.
 */
#include "programs/zelvor04/Functions.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/CapturedOutput.h"

namespace {

using namespace zelvor04;

TEST(Zelvor04Test, TimeFormsOnlyFromAnHourAndMinuteOnTheClock) {
  struct Case {
    Int hour, minute;
    bool pm;
    Optional<std::string> printed;  // absent: no time
  };
  // The pm flag adds 12 to the hour before the range check: 11 becomes 23, but 12 would become 24
  // and is refused. Hour 12 still prints with 午前, and 13 is the first to print with 午後, as 1.
  // One-digit hours are padded with a space.
  const std::vector<Case> cases = {
      {24, 0, false, nil},          {-1, 0, false, nil},          {5, 60, false, nil},
      {5, -1, false, nil},          {12, 0, true, nil},           {23, 59, false, "午後11:59"},
      {11, 59, true, "午後11:59"},  {0, 0, true, "午前12:00"},  // hour 12
      {0, 5, false, "午前 0:05"},   {12, 30, false, "午前12:30"}, {13, 0, false, "午後 1:00"},
      {22, 40, false, "午後10:40"},
  };
  for (const Case& c : cases) {
    const Optional<Time> time = Time::make(c.hour, c.minute, c.pm);
    const Optional<std::string> printed =
        time ? Optional<std::string>(plainText(*time).utf8()) : nil;
    EXPECT_EQ(printed, c.printed) << c.hour << ":" << c.minute << (c.pm ? " pm" : "");
  }
  EXPECT_EQ(forced(Time::make(0, 0, true)).hour, 12);
}

TEST(Zelvor04Test, OptionalParametersAndResults) {
  EXPECT_EQ(nickname(nil, 20).utf8(), "浪速の名無し（20歳）");
  EXPECT_EQ(nickname(""_t, 3).utf8(), "浪速の（3歳）");  // present, though empty
  EXPECT_TRUE(quote(""_t) == nil);
  EXPECT_EQ(forced(quote("睡眠"_t)).utf8(), "「睡眠」");
  EXPECT_EQ(capturedOutput([] { printDash("駅"_t); }), "—駅\n");
}

TEST(Zelvor04DeathTest, PrintDashForcesItsText) {
  // quote gives nil for an empty text, and printDash accepts that nil but traps on forcing it.
  EXPECT_DEATH(printDash(quote(""_t)), "Fatal error: unexpectedly found nil");
}

}  // namespace
