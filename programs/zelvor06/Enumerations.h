#pragma once

// The rules of Zelvor06 that take values apart by pattern (dates, pairs, ages, tickets), and
// the enumerations they work on. The script declares Ticket five times, each a type of its own;
// the four that a rule here takes apart live in that rule's namespace, named after what the
// rule does, and the script's blocks use them from there.

#include "valuetext/ValueText.h"

namespace zelvor06 {

using namespace valuetext;

using Day = Tuple<Int, Int>;  // month, day of month
using NameAndAge = Tuple<Text, Optional<Int>>;

// A holiday by its date: one day, a range of days, or a whole month.
inline void printHoliday(const Day& day) {
  const auto& [month, dayOfMonth] = day;
  if (month == 2 && dayOfMonth == 11) {
    printItems("建国記念の日"_t);
  } else if (month == 5 && ClosedRange<Int>(3, 5).contains(dayOfMonth)) {
    printItems("連休"_t);
  } else if (month == 8) {
    // で is stored decomposed, as U+3066 U+3099.
    printItems(interpolated("8/", dayOfMonth, "は夏休み\u3066\u3099す"_t));
  }
}

// A pair that is not two distinct positive integers, or one that holds 10 and another number.
inline void judgePair(Int a, Int b) {
  if (b <= 0 || a <= 0 || a == b) {
    printItems(interpolated("異なる正整数の組ではありません(", a, ", ", b, ")"));
  } else if (a == 10 || b == 10) {
    const Int other = a == 10 ? b : a;
    printItems(interpolated("一方が 10、もう一方は", other, "です"));
  }
}

// What an age allows; an unknown age is told first. Under 15 prints nothing.
inline void printAgeGroup(const NameAndAge& person) {
  const auto& [name, age] = person;
  if (age == nil) {
    printItems(interpolated(name, ", 年齢不明"));
  } else if (*age >= 18) {
    printItems(interpolated(name, ", 免許もとれるよ"));
  } else if (*age >= 15) {
    printItems(interpolated(name, ", 高校生"));
  }
}

// A person's age, or that it is unknown; an absent entry prints nothing.
inline void printAge(const Optional<NameAndAge>& entry) {
  if (entry == nil) return;
  const auto& [name, age] = *entry;
  if (age != nil) {
    printItems(interpolated(name, ", age: ", *age));
  } else {
    printItems(interpolated(name, ", age: 不明"));
  }
}

// A message, or a message passed on, which it shares rather than copies. Its text names the
// people who passed it on, outermost first: "山田←白石←伊藤(休みます)".
struct Message : Enumeration<Message, Case<"letter", Text, Text>, Case<"data", Text, Array<Int8>>,
                             Case<"forward", Text, Indirect<Message>>> {
  VALUE_TEXT_NAME(Message)

  Text description() const {
    if (const auto* letter = ifCase<"letter">()) {
      const auto& [name, text] = *letter;
      return interpolated(name, "(", text, ")");
    }
    if (const auto* data = ifCase<"data">()) {
      return interpolated(data->get<0>(), "[データ]");  // the bytes are not shown
    }
    const auto& [name, inner] = *ifCase<"forward">();
    return interpolated(name, "←", *inner);
  }
};

// Fares: a ticket by its fare and age, a card by whether its balance covers the least fare (110
// yen for a child, 230 for an adult), and the senior citizen's pass.
namespace fares {

struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
                            Case<"card", Int, bool>, Case<"agedPass">> {
  VALUE_TEXT_NAME(Ticket)
};

inline Text ageText(bool child) { return child ? "小人"_t : "大人"_t; }

inline void printFare(const Ticket& t) {
  if (const auto* ticket = t.ifCase<"ticket">()) {
    const auto& [fare, child, coupon] = *ticket;
    printItems(interpolated("普通券: ", fare, " ", ageText(child)));
  } else if (const auto* card = t.ifCase<"card">()) {
    const auto& [balance, child] = *card;
    if (balance >= (child ? 110 : 230)) {
      printItems("カード"_t);
    } else {
      printItems(interpolated("カード: 残額不足(", ageText(child), ")"));
    }
  } else {
    printItems("敬老パス"_t);
  }
}

// The same rule, with coupon tickets marked as such.
inline void printFareMarkingCoupons(const Ticket& t) {
  if (const auto* ticket = t.ifCase<"ticket">(); ticket && ticket->get<"coupon">()) {
    const auto& [fare, child, coupon] = *ticket;
    printItems(interpolated("普通券: ", fare, " ", ageText(child), ", 回数券"));
  } else {
    printFare(t);
  }
}

}  // namespace fares

// A table's entry matched against a pattern: a present ticket of 220 yen, whatever its flags.
namespace ticketTable {

struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
                            Case<"card", Int, bool>, Case<"agedPass">> {
  VALUE_TEXT_NAME(Ticket)
};

inline void printIfTicketOf220Yen(const Dictionary<Text, Ticket>& tickets, const Text& name) {
  const Optional<Ticket> entry = tickets[name];
  if (entry == nil) return;
  if (const auto* ticket = entry->ifCase<"ticket">(); ticket && ticket->get<0>() == 220) {
    printItems(interpolated(name, ": 220円券"));
  }
}

}  // namespace ticketTable

// Tickets dearer than 220 yen, by kind and fare; anything else prints nothing.
namespace dearTickets {

struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
                            Case<"card", Int, bool>, Case<"agedPass">> {
  VALUE_TEXT_NAME(Ticket)
};

inline void printDearTicket(const Ticket& t) {
  const auto* ticket = t.ifCase<"ticket">();
  if (ticket == nullptr || ticket->get<0>() <= 220) return;
  const auto& [fare, child, coupon] = *ticket;
  Text kind = coupon ? "回数券"_t : "普通券"_t;
  if (child) kind += "(小人)"_t;
  printItems(kind, interpolated(fare, "円"));
}

}  // namespace dearTickets

// Whether a ticket pays a fare: a card whose balance covers it (and what is left), a ticket of at
// least the fare, or the pass; anything else is refused with the ticket shown.
namespace fareCheck {

struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
                            Case<"card", Int, bool>, Case<"agedPass">> {
  VALUE_TEXT_NAME(Ticket)
};

inline void checkFare(const Ticket& t, Int fare) {
  const auto* card = t.ifCase<"card">();
  const auto* ticket = t.ifCase<"ticket">();
  if (card && card->get<0>() >= fare) {
    printItems(interpolated("OK, カード残額: ", checkedSubtract(card->get<0>(), fare)));
  } else if ((ticket && ticket->get<0>() >= fare) || t.is<"agedPass">()) {
    printItems("OK"_t);
  } else {
    printItems(interpolated("NG: ", t));
  }
}

}  // namespace fareCheck

}  // namespace zelvor06
