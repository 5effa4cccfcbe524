/*
 * Tests zelvor13 in two ways. The fare classes are called directly: all four must give the same
 * fares, and their destructor lines show which closures keep an object alive. The directory
 * listing is tested on the whole program instead: a child process changes into a prepared
 * directory, sends both output streams to files and executes the program. The collected output is
 * then compared with a golden transcript in which one line has been exchanged or removed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "programs/zelvor13/TaxiFare.h"
#include "support/CapturedOutput.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace zelvor13;
namespace fs = std::filesystem;

// --- Taxi fares -----------------------------------------------------------------------------

const MetersAndCharge tokyoFirst(2000, 730), tokyoAfter(280, 90);
// Each pair holds meters and a charge. The first tells how far the flag-down fare reaches, the
// second the length and price of a step: 620 up to 1700 m, then 80 for each 276 m step.
const MetersAndCharge kyotoFirst(1700, 620), kyotoAfter(276, 80);

// The Tokyo or Kyoto fare of each class, by day or by night.
template <class Tariff>
Int fareOf(bool tokyo, bool midnight, Int meters) {
  Int fare = 0;
  // Capturing swallows the line that a destructor may print when the lambda lets go of the tariff.
  capturedOutput([&] {
    const Ref<Tariff> tariff =
        tokyo ? make<Tariff>(tokyoFirst, tokyoAfter) : make<Tariff>(kyotoFirst, kyotoAfter);
    fare = (midnight ? tariff->nighttime : tariff->daytime).get()(meters);
  });
  return fare;
}

TEST(Zelvor13TaxiFareTest, FlagDownThenOneStepMoreThanTheWholeStepsBeyond) {
  struct Case {
    bool tokyo, midnight;
    Int meters, expected;
  };
  // Beyond the flag-down distance the fare adds (meters - first) / step + 1 steps, in whole
  // division: 2279 m give 0 + 1 and 820, 2280 m give 1 + 1 and 910. Kyoto by night turns 5000 m
  // into 6000: 4300 / 276 = 15, so 16 steps of 80 on 620 make 1900. A negative distance stays at
  // the flag-down fare.
  const std::vector<Case> cases = {
      {true, false, 0, 730},
      {true, false, 1000, 730},
      {true, false, 2000, 730},
      {true, false, 2001, 820},
      {true, false, 2279, 820},
      {true, false, 2280, 910},
      {true, false, 5000, 1720},
      {false, false, 1700, 620},
      {false, false, 1975, 700},
      {false, false, 1976, 780},
      {false, false, 5000, 1580},
      // By night the distance counts 1.2 times, truncated: 1667 m are 2000.3999... m.
      {true, true, 2000, 910},
      {true, true, 1667, 730},
      {true, true, 1668, 820},
      {false, true, 5000, 1900},
      {true, true, -5000, 730},
  };
  for (const Case& c : cases) {
    for (const Int fare : {fareOf<TaxiFare>(c.tokyo, c.midnight, c.meters),
                           fareOf<TaxiFare2>(c.tokyo, c.midnight, c.meters),
                           fareOf<TaxiFare2b>(c.tokyo, c.midnight, c.meters),
                           fareOf<TaxiFare3>(c.tokyo, c.midnight, c.meters)}) {
      EXPECT_EQ(fare, c.expected) << (c.tokyo ? "Tokyo " : "Kyoto ") << c.meters
                                  << (c.midnight ? " m by night" : " m");
    }
  }
}

// How many destructor lines a fare table prints, and whether any comes before its last row.
template <class Tariff>
void expectDestructorLinesAfterTheTable(std::size_t expected) {
  const std::string output = capturedOutput(printFareTable<Tariff>);
  const std::string lastRow = "5000:\t1720\t1580\n";
  const std::size_t tableEnd = output.find(lastRow);
  ASSERT_NE(tableEnd, std::string::npos);
  EXPECT_EQ(output.find("deinit"), tableEnd + lastRow.size());
  std::string after;
  for (std::size_t i = 0; i < expected; ++i) after += "deinit: TaxiFare\n";
  EXPECT_EQ(output.substr(tableEnd + lastRow.size()), after);
}

TEST(Zelvor13TaxiFareTest, OnlyTheUnreadTaxiFareDiesWhileEveryOtherTariffDies) {
  // A TaxiFare whose fare was read holds itself through the closure and prints no destructor line,
  // so one line appears here instead of the three of the other classes.
  expectDestructorLinesAfterTheTable<TaxiFare>(1);
  expectDestructorLinesAfterTheTable<TaxiFare2>(3);
  expectDestructorLinesAfterTheTable<TaxiFare2b>(3);
  expectDestructorLinesAfterTheTable<TaxiFare3>(3);
}

TEST(Zelvor13TaxiFareTest, ClosuresThatHoldCopiesOutliveTheirObjectAndAStrongOneKeepsIt) {
  Fare copied;
  Weak<TaxiFare> kept;
  EXPECT_EQ(capturedOutput([&] {
              const Ref<TaxiFare2> tariff = make<TaxiFare2>(tokyoFirst, tokyoAfter);
              copied = tariff->nighttime.get();
              const Ref<TaxiFare> held = make<TaxiFare>(kyotoFirst, kyotoAfter);
              // The read alone, its result dropped, makes the closure that ties the object to
              // itself. Without this line held would die with the lambda and the weak reference
              // would be nil.
              held->nighttime.get();
              kept = held;
            }),
            "deinit: TaxiFare\n");  // the TaxiFare2 only
  EXPECT_EQ(copied(2000), 910);
  ASSERT_NE(kept.get(), nil);
  EXPECT_EQ(forced(kept.get())->nighttime.get()(5000), 1900);
}

TEST(Zelvor13TaxiFareDeathTest, FareClosureOfADeadTaxiFare3Traps) {
  const auto callAfterDeath = [] {
    Fare fare;
    {
      const Ref<TaxiFare3> tariff = make<TaxiFare3>(tokyoFirst, tokyoAfter);
      // The closure leaves the block but the tariff does not. The closure of a TaxiFare3 refers to
      // its object without keeping it alive, so the call after the block traps.
      fare = tariff->daytime.get();
    }
    return fare(1000);
  };
  EXPECT_DEATH(callAfterDeath(),
               "Fatal error: Attempted to read an unowned reference but the object was already "
               "deallocated");
}

TEST(Zelvor13TaxiFareDeathTest, ImpossibleFaresTrap) {
  struct Case {
    Int meters;
    bool midnight;
    MetersAndCharge first, after;
    const char* expected;
  };
  const Int huge = 8'000'000'000'000'000'000;  // times 1.2 is beyond Int
  // The first two cases fail in turning the night distance into an Int. In the others, a step of 0
  // m divides by zero, the least Int minus 2000 leaves the range, and so do 8e18 steps of 1 m at
  // 90 each.
  const std::vector<Case> cases = {
      {huge, true, tokyoFirst, tokyoAfter,
       "Fatal error: Double value cannot be converted to Int because the result would be "
       "greater than Int.max"},
      {-huge, true, tokyoFirst, tokyoAfter,
       "Fatal error: Double value cannot be converted to Int because the result would be less "
       "than Int.min"},
      {3000, false, tokyoFirst, MetersAndCharge(0, 90), "Fatal error: Division by zero"},
      {std::numeric_limits<Int>::min(), false, tokyoFirst, tokyoAfter,
       "Fatal error: Arithmetic overflow"},
      {huge, false, MetersAndCharge(0, 730), MetersAndCharge(1, 90),
       "Fatal error: Arithmetic overflow"},
  };
  for (const Case& c : cases) {
    const Ref<TaxiFare2> tariff = make<TaxiFare2>(c.first, c.after);
    EXPECT_DEATH((c.midnight ? tariff->nighttime : tariff->daytime).get()(c.meters), c.expected)
        << c.meters;
  }
}

// --- The working directory's names, through a whole run -------------------------------------

struct ProgramRun {
  int status;
  std::string out, err;
};

// A run of the program with its working directory in `directory`, as the user nobody when asked
// (and when the tests run as root). Status 125: the program could not be run as that user.
ProgramRun runIn(const fs::path& directory, bool withoutPrivileges) {
  // The output files get a directory of their own, because the one under test must hold just the
  // prepared names and may be closed to the user running the program.
  const ScratchDirectory outputs;
  const fs::path out = outputs.path() / "out";
  const fs::path err = outputs.path() / "err";
  const int status = exitStatusOfChild([&] {
    // Opened while the child still has its privileges; the descriptors stay usable after it has
    // given them up.
    const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFile < 0 || errFile < 0 || dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0) return 124;
    if (chdir(directory.c_str()) != 0) return 124;
    if (withoutPrivileges && !giveUpPrivileges()) return 126;
    if (access(ZELVOR13_PROGRAM, X_OK) != 0) return 125;
    // A successful execl does not return, so the line after it is reached only on failure. The
    // cast gives the variadic argument list the null pointer of the right type that ends it.
    execl(ZELVOR13_PROGRAM, ZELVOR13_PROGRAM, static_cast<char*>(nullptr));
    return 125;
  });
  return {status, bytesOf(out), bytesOf(err)};
}

// The golden transcript with block K's line (line 66) given, or left out.
std::string transcriptWithListing(const std::optional<std::string>& listing) {
  const std::string golden = bytesOf(ZELVOR13_TRANSCRIPT);
  std::size_t start = 0;
  for (int line = 1; line < 66; ++line) start = golden.find('\n', start) + 1;
  const std::size_t end = golden.find('\n', start) + 1;
  // If the transcript gains or loses a line further up, this check fails instead of another line
  // being exchanged unnoticed.
  EXPECT_EQ(golden.substr(start, end - start), "[]\n");  // as in an empty directory
  return golden.substr(0, start) + (listing ? *listing + "\n" : "") + golden.substr(end);
}

TEST(Zelvor13ListingTest, NamesBeginningWithListComeInTheOrderOfTheirBytes) {
  const ScratchDirectory scratch;
  for (const char* name : {"Listing.txt", "list.txt", "List", "ListZ", "List b", ".List", "Lis",
                           "a List", "Zelvor01.Start.out"}) {
    scratch.write(name, "");
  }
  fs::create_directory(scratch.path() / "Lists");
  const ProgramRun run = runIn(scratch.path(), false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The prefix is matched with its case, and directories count too. After the bare List the next
  // byte decides the order: space 0x20, Z 0x5A, i 0x69, s 0x73.
  EXPECT_EQ(run.out,
            transcriptWithListing(R"(["List", "List b", "ListZ", "Listing.txt", "Lists"])"));
}

TEST(Zelvor13ListingTest, NamesThatHoldControlCharactersOrQuotesPrintEscapedOnTheirLine) {
  const ScratchDirectory scratch;
  for (const char* name :
       {"List\nbreak", "List\"quoted\"", "List\ttab", "List\x1b[2J", "List\xFF", "List\\"}) {
    scratch.write(name, "");
  }
  const ProgramRun run = runIn(scratch.path(), false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The order follows the raw bytes after List (0x09, 0x0A, 0x1B, 0x22, 0x5C, 0xFF), not the
  // escaped text. A lone 0xFF is not valid UTF-8 and comes out as U+FFFD, which is written in an
  // ordinary literal because a raw string would keep the backslash.
  EXPECT_EQ(run.out, transcriptWithListing(R"(["List\ttab", "List\nbreak", "List\u{1b}[2J", )"
                                           R"("List\"quoted\"", "List\\", "List)"
                                           "\uFFFD\"]"));
}

TEST(Zelvor13ListingTest, DirectoryThatCannotBeListedGivesNoLineAtAll) {
  const ScratchDirectory scratch;
  fs::permissions(scratch.path(), fs::perms(0755));
  const fs::path closed = scratch.path() / "closed";
  fs::create_directory(closed);
  ScratchDirectory::writeAt(closed / "List", "");
  fs::permissions(closed, fs::perms(0311));  // may be entered, not read
  const ProgramRun run = runIn(closed, true);
  ASSERT_NE(run.status, 126) << "could not give up root to test permissions";
  if (run.status == 125) GTEST_SKIP() << "the user nobody cannot run " << ZELVOR13_PROGRAM;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string expected = transcriptWithListing(std::nullopt);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 122);
}

}  // namespace
