// Zelvor06: enumerations with raw values and with payloads, and switch-style patterns with
// guards that take values apart: dates, pairs, optional ages, the Ticket fare rules and the
// Message chain.

#include <algorithm>

#include "programs/zelvor06/Enumerations.h"

using namespace zelvor06;

int main() {
  // Holidays: a date matched against constant, range and binding patterns.
  Day day(2, 11);
  printHoliday(day);
  day = Day(5, 5);
  printHoliday(day);
  day = Day(8, 17);
  printHoliday(day);

  // An integer matched against a constant.
  const Int d = 2;
  switch (d) {
    case 2:
      printItems(interpolated("Two: ", d));
      break;
    default:
      break;
  }

  // A pair bound place by place, with a guard.
  const Tuple<Int, Int> t(2, 2);
  if (const auto& [x, y] = t; x == y) printItems(interpolated("y: ", y));

  // Pairs of distinct positive integers, one of them 10.
  for (const auto& [a, b] :
       Array<Tuple<Int, Int>>{{5, -1}, {6, 8}, {16, 10}, {7, 7}, {25, 14}, {10, 9}}) {
    judgePair(a, b);
  }

  // Ages, an unknown one first.
  const Array<NameAndAge> list = {{"奏"_t, 18}, {"ゆい"_t, nil}, {"佳織"_t, 17}};
  for (const NameAndAge& person : list) printAgeGroup(person);

  // Optional entries: absent ones are passed over.
  const Array<Optional<NameAndAge>> list2 = {NameAndAge("奏"_t, 18), nil, NameAndAge("ゆい"_t, nil),
                                             NameAndAge("佳織"_t, 17)};
  for (const Optional<NameAndAge>& entry : list2) printAge(entry);

  // Enumerations without payloads: values compare by case.
  {
    struct Direction {
      enum Case { up, right, down, left } value;
      VALUE_TEXT_CASES(Direction, up, right, down, left)
    };
    const Direction a = Direction::up;
    printItems(a == Direction::right);
  }

  // Case names that other languages reserve are ordinary names here.
  {
    struct Foo {
      enum Case { in, out, inout } value;
      VALUE_TEXT_CASES(Foo, in, out, inout)
    };
    printItems(Foo(Foo::inout));
  }

  // A variable takes another case; a copy keeps the one it had.
  {
    struct Direction {
      enum Case { up, right, down, left } value;
      VALUE_TEXT_CASES(Direction, up, right, down, left)
    };
    Direction heading = Direction::up;
    const Direction start = heading;
    heading = Direction::left;
    printItems(heading == start);
    printItems(start == Direction::up);
  }

  // Integer raw values, and cases made from them: nil for a value that is no case's.
  {
    struct Direction {
      enum Case { up, right, down, left } value;
      VALUE_TEXT_CASES(Direction, up, right, down, left)
      VALUE_TEXT_RAW_VALUES(Direction, Int, 0, 1, 2, 3)
    };
    printItems(Direction(Direction::right).rawValue(), Direction(Direction::down).rawValue());
    printItems(Direction::fromRawValue(3) == Direction::left);
    printItems(Direction::fromRawValue(4) == nil);
    const Direction c = Direction::down;
    printItems(interpolated("c.rawValue: ", c.rawValue()));
  }

  // Turning clockwise through the raw values; a switch with several cases to a branch.
  {
    struct Direction {
      enum Case { up, right, down, left } value;
      VALUE_TEXT_CASES(Direction, up, right, down, left)
      VALUE_TEXT_RAW_VALUES(Direction, Int, 0, 1, 2, 3)
    };
    const Direction last = Direction::left;
    const Direction turned = forced(Direction::fromRawValue((last.rawValue() + 1) % 4));
    printItems(turned == Direction::left);
    printItems(turned == Direction::up);
    const Direction heading = Direction::right;
    bool horizontal = false;
    switch (heading.value) {
      case Direction::left:
      case Direction::right:
        horizontal = true;
        break;
      case Direction::up:
      case Direction::down:
        break;
    }
    printItems(interpolated("horizontal: ", horizontal));
  }

  // Directions as table keys: they hash by case.
  {
    struct Direction {
      enum Case { up, right, down, left } value;
      VALUE_TEXT_CASES(Direction, up, right, down, left)
      VALUE_TEXT_RAW_VALUES(Direction, Int, 0, 1, 2, 3)
    };
    const Dictionary<Direction, Int> steps = {{Direction::up, 3}, {Direction::right, 1}};
    printItems(forced(steps[Direction::up]));
    printItems(forced(steps[Direction::right]));
  }

  // A static stored member, made on its first use.
  {
    struct Direction {
      enum Case { up, right, down, left } value;
      VALUE_TEXT_CASES(Direction, up, right, down, left)
      VALUE_TEXT_RAW_VALUES(Direction, Int, 0, 1, 2, 3)
      // One value for the whole run (a type declared in a block keeps it in a function).
      static Direction& defaultDirection() {
        static Direction shared = up;
        return shared;
      }
    };
    Direction::defaultDirection() = Direction::right;
    printItems(Direction::defaultDirection() == Direction::right);
  }

  // Cases with a payload print it after the case name.
  {
    struct WebColor : Enumeration<WebColor, Case<"name", Text>, Case<"code", Text>, Case<"white">,
                                  Case<"black">, Case<"red">, Case<"blue">, Case<"green">,
                                  Case<"yellow">, Case<"gray">> {
      VALUE_TEXT_NAME(WebColor)
    };
    printItems(WebColor::make<"name">("indigo"_t));
    printItems(WebColor::make<"code">("#40E0D0"_t));
    printItems(WebColor::make<"black">());
  }

  // Fare rules over tickets, cards and the pass.
  {
    using fares::Ticket;
    const Array<Ticket> tickets = {Ticket::make<"ticket">(250, false, false),
                                   Ticket::make<"ticket">(220, false, true),
                                   Ticket::make<"agedPass">(), Ticket::make<"card">(3300, false),
                                   Ticket::make<"card">(50, true)};
    for (const Ticket& ticket : tickets) fares::printFare(ticket);

    // The same rule, with coupon tickets marked as such.
    for (const Ticket& ticket : tickets) fares::printFareMarkingCoupons(ticket);
  }

  // Prepaid cards matched by their case alone, then with guards on the balance.
  {
    struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
                                Case<"card", Int, bool>, Case<"agedPass">> {
      VALUE_TEXT_NAME(Ticket)
    };
    const Array<Ticket> cards = {Ticket::make<"card">(3300, false),
                                 Ticket::make<"card">(500, true)};
    for (const Ticket& card : cards) {
      if (card.is<"card">()) printItems("case: プリペイドカード"_t);
    }
    for (const Ticket& card : cards) {
      if (const auto* payload = card.ifCase<"card">(); payload && payload->get<0>() > 0) {
        printItems("プリペイドカード"_t);
      }
    }
    for (const Ticket& card : cards) {
      if (const auto* payload = card.ifCase<"card">(); payload && payload->get<0>() >= 3000) {
        printItems("高いプリペイドカード"_t);
      }
    }
  }

  // A ticket looked up in a table, matched against a pattern; the look-up leaves the table as it
  // was, so the second finds the same ticket.
  {
    using ticketTable::Ticket;
    const Dictionary<Text, Ticket> tickets = {
        {"支倉"_t, Ticket::make<"ticket">(260, false, true)},
        {"佐々木"_t, Ticket::make<"ticket">(220, false, false)}};
    ticketTable::printIfTicketOf220Yen(tickets, "佐々木"_t);
    ticketTable::printIfTicketOf220Yen(tickets, "佐々木"_t);
  }

  // A tuple taken apart by a pattern that binds both its places.
  {
    const Tuple<Int, Int> fares(300, 2000);
    const auto& [child, adult] = fares;
    printItems(child, adult);
  }

  // Tickets dearer than 220 yen, by kind and fare: a loop over the list, and the same rule
  // applied to each element by an algorithm.
  {
    using dearTickets::Ticket;
    const Array<Ticket> tickets = {Ticket::make<"ticket">(320, false, false),
                                   Ticket::make<"ticket">(120, true, true),
                                   Ticket::make<"ticket">(240, false, true),
                                   Ticket::make<"ticket">(240, true, false),
                                   Ticket::make<"agedPass">(),
                                   Ticket::make<"card">(3300, false)};
    for (const Ticket& ticket : tickets) dearTickets::printDearTicket(ticket);
    printItems("以下は等価"_t);
    std::ranges::for_each(tickets, dearTickets::printDearTicket);
  }

  // Checking a fare of 260 yen.
  {
    using fareCheck::Ticket;
    const Array<Ticket> tickets = {Ticket::make<"card">(300, true),
                                   Ticket::make<"ticket">(120, true, false),
                                   Ticket::make<"agedPass">(), Ticket::make<"card">(3300, false)};
    for (const Ticket& ticket : tickets) fareCheck::checkFare(ticket, 260);
  }

  // An optional matched by a pattern with a guard: a present balance that covers the fare.
  for (const Optional<Int>& balance : {Optional<Int>(300), Optional<Int>(nil)}) {
    printItems(balance != nil && *balance >= 260 ? "OK"_t : "NG"_t);
  }

  // Messages passed on: each forward holds the message before it, shared rather than copied.
  {
    const Message letter = Message::make<"letter">("伊藤"_t, "休みます"_t);
    const Message passedOn = Message::make<"forward">("白石"_t, letter);
    const Message passedOnAgain = Message::make<"forward">("山田"_t, passedOn);
    printItems(letter);
    printItems(passedOn);
    printItems(passedOnAgain);
  }

  // An optional's value taken out three ways: bound, forced, and with a default.
  {
    const Optional<Int> score = 90;
    if (const auto value = score) printItems(*value);
    printItems(forced(score));
    printItems(orElse(score, 0));
  }

  // The same for an optional whose value is the text "nil", which prints like an absent value.
  {
    const Optional<Text> word = "nil"_t;
    if (const auto value = word) printItems(*value);
    printItems(forced(word));
    printItems(orElse(word, ""_t));
  }
  return 0;
}
