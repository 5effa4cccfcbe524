/*
 * Each test feeds a table of inputs to one or two functions of the enumeration samples and
 * compares the exact text that results, line feed included. Functions that print run inside
 * capturedOutput, so an expected empty string means that nothing may be printed. Messages are
 * compared through their plain and debug texts instead. The last four tests each take the name
 * Ticket from a different namespace through a using declaration in their own body, so a Ticket
 * built in one test is spelled like the others but looked up elsewhere. The tests share no state
 * and can run in any order.
 */
#include "programs/zelvor06/Enumerations.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CapturedOutput.h"

namespace {

using namespace zelvor06;

TEST(Zelvor06Test, HolidaysByDate) {
  struct Case {
    Int month, day;
    std::string expected;
  };
  // The rows sit on both sides of each edge: 5/3 and 5/5 print while 5/2 and 5/6 stay silent, so
  // both ends of the holiday run are included. 2/12 does the same for a single day.
  for (const Case& c : {Case{2, 11, "建国記念の日\n"}, Case{2, 12, ""}, Case{5, 3, "連休\n"},
                        Case{5, 5, "連休\n"}, Case{5, 2, ""}, Case{5, 6, ""},
                        Case{8, 1, "8/1は夏休み\u3066\u3099す\n"}, Case{12, 25, ""}}) {
    EXPECT_EQ(capturedOutput([&] { printHoliday(Day(c.month, c.day)); }), c.expected)
        << c.month << "/" << c.day;
  }
}

// The summer line keeps its decomposed で: six characters but seven scalars after the digits.
TEST(Zelvor06Test, TheSummerLineIsWrittenDecomposed) {
  const std::string line = capturedOutput([] { printHoliday(Day(8, 17)); });
  // Byte escapes keep the expected text independent of how an editor normalises this source. E3 81
  // A6 followed by E3 82 99 is U+3066 and then the combining mark U+3099.
  EXPECT_EQ(line,
            "8/17\xE3\x81\xAF\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xA6\xE3\x82\x99"
            "\xE3\x81\x99\n");
  // The offsets count bytes. "8/17" is four ASCII bytes and the line feed is one more, so size() -
  // 5 leaves just the Japanese tail. A date with another number of digits would need another
  // offset.
  const Text tail(line.substr(4, line.size() - 5));
  EXPECT_EQ(tail.characters().count(), 6);
  EXPECT_EQ(tail.unicodeScalars().count(), 7);
  EXPECT_EQ(line.find("\u3067"), std::string::npos);  // never the precomposed で
}

TEST(Zelvor06Test, PairsOfDistinctPositiveIntegersWithATen) {
  struct Case {
    Int a, b;
    std::string expected;
  };
  // The pairs (10, 10) and (-3, 10) contain a ten and are still refused, so validity has to be
  // judged before the ten is looked for. A refusal shows both numbers in the order given. An
  // accepted pair names the number that is not ten, so (10, 3) and (3, 10) print the same line,
  // and (3, 4) prints nothing.
  for (const Case& c : {Case{5, -1, "異なる正整数の組ではありません(5, -1)\n"},
                        Case{10, 10, "異なる正整数の組ではありません(10, 10)\n"},
                        Case{-3, 10, "異なる正整数の組ではありません(-3, 10)\n"},
                        Case{0, 4, "異なる正整数の組ではありません(0, 4)\n"},
                        Case{10, 3, "一方が 10、もう一方は3です\n"},
                        Case{3, 10, "一方が 10、もう一方は3です\n"}, Case{3, 4, ""}}) {
    EXPECT_EQ(capturedOutput([&] { judgePair(c.a, c.b); }), c.expected) << c.a << ", " << c.b;
  }
}

TEST(Zelvor06Test, AgeGroupsAndUnknownAges) {
  struct Case {
    Optional<Int> age;
    std::string group, age2;
  };
  // Ages 14, 15, 17 and 18 pin the group limits: nothing below 15, one text from 15 to 17 and
  // another from 18 up. An absent age is a group of its own and must not be treated like a young
  // one.
  for (const Case& c :
       {Case{nil, "奏, 年齢不明\n", "奏, age: 不明\n"}, Case{14, "", "奏, age: 14\n"},
        Case{15, "奏, 高校生\n", "奏, age: 15\n"}, Case{17, "奏, 高校生\n", "奏, age: 17\n"},
        Case{18, "奏, 免許もとれるよ\n", "奏, age: 18\n"},
        Case{40, "奏, 免許もとれるよ\n", "奏, age: 40\n"}}) {
    const NameAndAge person("奏"_t, c.age);
    EXPECT_EQ(capturedOutput([&] { printAgeGroup(person); }), c.group) << plainText(c.age);
    EXPECT_EQ(capturedOutput([&] { printAge(person); }), c.age2) << plainText(c.age);
  }
  // Here nil stands for the whole person, not for the age. No person prints nothing, while a
  // person without an age prints a line with 不明.
  EXPECT_EQ(capturedOutput([] { printAge(nil); }), "");
}

TEST(Zelvor06Test, MessagesNameWhoPassedThemOnOutermostFirst) {
  const auto letter = [](const char* name, const char* text) {
    return Message::make<"letter">(Text(name), Text(text));
  };
  const auto forward = [](const char* name, const Message& inner) {
    return Message::make<"forward">(Text(name), inner);
  };
  struct Case {
    Message message;
    const char* expected;
  };
  // Nested forwards are built from the inside out, the letter first, yet the text starts with the
  // outermost name. An empty name drops out but its arrow or brackets remain, as in "←a(b)" and
  // "()". A data message shows a fixed mark whatever its bytes are, even with none.
  for (const Case& c : {
           Case{letter("伊藤", "休みます"), "伊藤(休みます)"},
           Case{letter("", ""), "()"},
           Case{letter("", "x"), "(x)"},
           Case{Message::make<"data">("佐藤"_t, Array<Int8>{1, -2, 3}), "佐藤[データ]"},
           Case{Message::make<"data">(""_t, Array<Int8>{}), "[データ]"},
           Case{forward("", letter("a", "b")), "←a(b)"},
           Case{forward("山田", forward("白石", forward("木村", letter("伊藤", "休みます")))),
                "山田←白石←木村←伊藤(休みます)"},
       }) {
    EXPECT_EQ(plainText(c.message).utf8(), c.expected);
    // The debug text must equal the plain text, so a message's own description has to serve both
    // forms.
    EXPECT_EQ(debugText(c.message).utf8(), c.expected);
  }
}

// A forwarded message holds the one it passes on by reference: copies share it, and it lives as
// long as the outermost message.
TEST(Zelvor06Test, AForwardSharesTheMessageItHolds) {
  // An Optional lets the test empty the outer message later while the copy lives on. The inner
  // constant ends with its block, so from there on the letter is reachable just through the
  // forwards.
  Optional<Message> outer;
  {
    const Message inner = Message::make<"letter">("伊藤"_t, "休みます"_t);
    outer = Message::make<"forward">("白石"_t, inner);
  }
  const Message copy = *outer;
  const auto& held = outer->ifCase<"forward">()->get<1>();
  const auto& heldByCopy = copy.ifCase<"forward">()->get<1>();
  // Equal addresses prove sharing, which equal texts could not. The comparison has to come before
  // outer is emptied, because held is reached through it.
  EXPECT_EQ(held.operator->(), heldByCopy.operator->());
  outer = nil;
  EXPECT_EQ(plainText(copy).utf8(), "白石←伊藤(休みます)");
}

TEST(Zelvor06Test, FareRulesJudgeCardsByTheLeastFareForTheirHolder) {
  using fares::Ticket;
  struct Case {
    Ticket ticket;
    std::string rule1, rule2;
  };
  // An adult's card needs 230 and a child's 110, so a balance of 229 fails for an adult and passes
  // for a child. The two rules differ in one row, where the ticket's third value is true and the
  // second rule adds 回数券 to the line.
  for (const Case& c : {
           Case{Ticket::make<"card">(229, false), "カード: 残額不足(大人)\n",
                "カード: 残額不足(大人)\n"},
           Case{Ticket::make<"card">(230, false), "カード\n", "カード\n"},
           Case{Ticket::make<"card">(109, true), "カード: 残額不足(小人)\n",
                "カード: 残額不足(小人)\n"},
           Case{Ticket::make<"card">(110, true), "カード\n", "カード\n"},
           Case{Ticket::make<"card">(229, true), "カード\n", "カード\n"},
           Case{Ticket::make<"ticket">(100, true, true), "普通券: 100 小人\n",
                "普通券: 100 小人, 回数券\n"},
           Case{Ticket::make<"ticket">(250, false, false), "普通券: 250 大人\n",
                "普通券: 250 大人\n"},
           Case{Ticket::make<"agedPass">(), "敬老パス\n", "敬老パス\n"},
       }) {
    EXPECT_EQ(capturedOutput([&] { fares::printFare(c.ticket); }), c.rule1) << plainText(c.ticket);
    EXPECT_EQ(capturedOutput([&] { fares::printFareMarkingCoupons(c.ticket); }), c.rule2)
        << plainText(c.ticket);
  }
}

TEST(Zelvor06Test, ATableEntryMatchesOnlyAsATicketOf220Yen) {
  using ticketTable::Ticket;
  const Text name = "佐々木"_t;
  struct Case {
    Dictionary<Text, Ticket> tickets;
    std::string expected;
  };
  // The name must be a key, the entry must be a ticket, and its fare must be exactly 220. The two
  // flags do not matter, and a card holding 220 is no match although the number agrees.
  for (const Case& c : {
           Case{{{"佐々木"_t, Ticket::make<"ticket">(220, false, false)}}, "佐々木: 220円券\n"},
           Case{{{"佐々木"_t, Ticket::make<"ticket">(220, true, true)}}, "佐々木: 220円券\n"},
           Case{{{"支倉"_t, Ticket::make<"ticket">(220, false, true)}}, ""},
           Case{{{"佐々木"_t, Ticket::make<"card">(220, false)}}, ""},
           Case{{{"佐々木"_t, Ticket::make<"ticket">(221, false, false)}}, ""},
       }) {
    EXPECT_EQ(capturedOutput([&] { ticketTable::printIfTicketOf220Yen(c.tickets, name); }),
              c.expected)
        << plainText(c.tickets);
  }
}

TEST(Zelvor06Test, OnlyTicketsDearerThan220YenPrintTheirKindAndFare) {
  using dearTickets::Ticket;
  struct Case {
    Ticket ticket;
    std::string expected;
  };
  // The limit is strict: 220 prints nothing and 221 does. The third value picks 回数券 over 普通券 and
  // the second adds (小人). A card with 3300 stays silent, since its number is not a fare.
  for (const Case& c : {
           Case{Ticket::make<"ticket">(220, false, true), ""},
           Case{Ticket::make<"ticket">(221, false, false), "普通券 221円\n"},
           Case{Ticket::make<"ticket">(300, true, true), "回数券(小人) 300円\n"},
           Case{Ticket::make<"ticket">(240, true, false), "普通券(小人) 240円\n"},
           Case{Ticket::make<"card">(3300, false), ""},
           Case{Ticket::make<"agedPass">(), ""},
       }) {
    EXPECT_EQ(capturedOutput([&] { dearTickets::printDearTicket(c.ticket); }), c.expected)
        << plainText(c.ticket);
  }
}

TEST(Zelvor06Test, TheFareCheckShowsWhatItRefuses) {
  using fareCheck::Ticket;
  struct Case {
    Ticket ticket;
    std::string expected;
  };
  // With the fare of 260 passed below, a card may be used down to zero: 260 leaves 0 and 3300
  // leaves 3040. A refusal prints the value itself, with the label coupon on the third field of a
  // ticket. The pass has no amount and is accepted.
  for (const Case& c : {
           Case{Ticket::make<"card">(260, true), "OK, カード残額: 0\n"},
           Case{Ticket::make<"card">(259, false), "NG: card(259, false)\n"},
           Case{Ticket::make<"card">(3300, false), "OK, カード残額: 3040\n"},
           Case{Ticket::make<"ticket">(260, false, false), "OK\n"},
           Case{Ticket::make<"ticket">(259, false, true), "NG: ticket(259, false, coupon: true)\n"},
           Case{Ticket::make<"agedPass">(), "OK\n"},
       }) {
    EXPECT_EQ(capturedOutput([&] { fareCheck::checkFare(c.ticket, 260); }), c.expected)
        << plainText(c.ticket);
  }
}

}  // namespace
