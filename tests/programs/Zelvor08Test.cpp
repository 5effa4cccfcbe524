/*
 * Checks the class samples through the texts their objects give and the lines they print. Objects
 * are made with make, or with makeInitialized for name plates and readers, and are often held
 * through a Ref to the base class so that the subclass's overrides are what gets tested. Tests
 * that read files first write them into a ScratchDirectory, which must outlive the objects that
 * use its paths. The helpers wordsOf and readItOver do this set-up and return what was read or
 * printed. readItOver also switches the working directory of the whole process for a while, so
 * these tests cannot share a process with others running at the same time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "programs/zelvor08/Classes.h"
#include "programs/zelvor08/WordReader.h"
#include "support/CapturedOutput.h"
#include "support/ScratchDirectory.h"
#include "support/TextForms.h"

namespace {

using namespace zelvor08;

// --- Clocks ---------------------------------------------------------------------------------

TEST(Zelvor08ClockTest, AdvanceWrapsAtTheHourAndAtMidnightButKeepsNegativeMinutes) {
  struct Case {
    Int hour, min, minutes;
    const char* expected;
  };
  // Full hours carry over and the hour wraps at 24: 22:00 plus 187 minutes is 3 hours and 7
  // minutes, so hour 25 becomes 1. Going back does not borrow an hour, so 5 - 10 stays as -5
  // minutes. This clock pads minutes with a space.
  for (const Case& c :
       {Case{11, 45, 30, "12:15"}, Case{23, 50, 15, " 0: 5"}, Case{10, 5, -10, "10:-5"},
        Case{10, 5, 0, "10: 5"}, Case{22, 0, 3 * 60 + 7, " 1: 7"}, Case{0, 59, 1, " 1: 0"}}) {
    const Ref<ownClass::Time> time = make<ownClass::Time>(c.hour, c.min);
    time->advance(c.minutes);
    EXPECT_EQ(plain(time->toString()), c.expected) << c.hour << ":" << c.min << " + " << c.minutes;
  }
  // One step must carry twice here, from minute to hour and from hour to day. Unlike the clock
  // above, this one pads minutes with a zero.
  const Ref<clocks::Time<1>> time = make<clocks::Time<1>>(23, 59);
  time->inc();
  EXPECT_EQ(plain(time->toString()), " 0:00");
}

TEST(Zelvor08ClockTest, TwelveHourClockTakesItsHalfOfTheDayFromA24HourHour) {
  struct Case {
    Int hour, min;
    const char* expected;
  };
  // Hours from 12 up count as PM and have 12 taken off once, so noon reads 0:00 and not 12:00.
  // Hour 25 becomes 13 PM, as nothing wraps it to a new day.
  for (const Case& c : {Case{13, 20, " 1:20 PM"}, Case{12, 0, " 0: 0 PM"}, Case{11, 59, "11:59 AM"},
                        Case{0, 5, " 0: 5 AM"}, Case{25, 0, "13: 0 PM"}}) {
    EXPECT_EQ(plain(make<ownClass::Time12>(c.hour, c.min)), c.expected) << c.hour;
  }
}

TEST(Zelvor08ClockTest, AddedMakesAClockOfTheReceiversClassStartingFromItsHour) {
  using namespace ownClass;
  // The object is a Time12 held as a Time, so added has to find the class at run time. The third
  // argument says that 11:45 is already in the PM half.
  const Ref<Time> evening = make<Time12>(11, 45, true);
  const Ref<Time> moved = evening->added(30);
  EXPECT_TRUE(isInstance<Time12>(moved));
  EXPECT_EQ(plain(moved), " 0:15 PM");  // the copy starts from 11:45 AM
  // The receiver is compared before advance changes it, which shows that added left it alone.
  EXPECT_EQ(plain(evening), "11:45 PM");
  evening->advance(30);  // in place, the half of the day flips from PM
  EXPECT_EQ(plain(evening), " 0:15 AM");

  // The same call on a plain Time gives a plain Time, whose hour goes on to 12 instead of starting
  // again at 0.
  const Ref<Time> plainTime = make<Time>(11, 45)->added(30);
  EXPECT_FALSE(isInstance<Time12>(plainTime));
  EXPECT_EQ(plain(plainTime->toString()), "12:15");
}

// --- Calendar -------------------------------------------------------------------------------

TEST(Zelvor08CalendarTest, DayOfWeekAndTwoDigits) {
  using namespace calendar;
  struct Day {
    Int year, month, day, expected;
  };
  // Sunday is 0, so Friday 2010/7/30 gives 5. The rows around 29 February check that 2000 counts
  // as a leap year, with 2 and 3 on consecutive days, and the last row pairs with 1 January 2000
  // across the turn of the year.
  for (const Day& d : {Day{2010, 7, 30, 5}, Day{2010, 7, 31, 6}, Day{2000, 1, 1, 6},
                       Day{2000, 2, 29, 2}, Day{2000, 3, 1, 3}, Day{1999, 12, 31, 5}}) {
    EXPECT_EQ(dayOfWeek(d.year, d.month, d.day), d.expected) << d.year << "/" << d.month;
  }
  struct Digits {
    Int n;
    const char* expected;
  };
  // Just the last two decimal digits are kept, so 2010 gives "10" and 100 gives "00". For -3 the
  // tens digit is 0 and the remainder is -3, which together read "0-3".
  for (const Digits& d : {Digits{7, "07"}, Digits{30, "30"}, Digits{2010, "10"}, Digits{100, "00"},
                          Digits{0, "00"}, Digits{-3, "0-3"}}) {
    EXPECT_EQ(plain(DayOfMonth::twoDigits(d.n)), d.expected) << d.n;
  }
}

TEST(Zelvor08CalendarTest, EveryWriteOfTheDayRecomputesTheWeekday) {
  using namespace calendar;
  const Ref<CalendarDate> date = make<CalendarDate>(2000, 2, 29);
  EXPECT_EQ(plain(date), "2000/02/29 (Tue)");
  // The 1st and the 29th of February 2000 are both Tuesdays, so this write alone could not reveal
  // a stale weekday. The move to the 5th, a Saturday, does.
  date->setDay(1);
  EXPECT_EQ(plain(date), "2000/02/01 (Tue)");
  date->setDay(5);
  EXPECT_EQ(plain(date), "2000/02/05 (Sat)");
  // A false weekday is planted so that the recomputation can be seen although the day itself does
  // not change.
  date->dweek = "?"_t;
  date->setDay(date->day());  // the same value still runs the observer
  EXPECT_EQ(plain(date), "2000/02/05 (Sat)");
  EXPECT_EQ(plain(make<DayOfMonth>(7, 30)), "07/30");
  // This initialiser takes month and day first and the year last. The Year wrapper keeps it apart
  // from the one taking three plain numbers in the order year, month, day.
  EXPECT_EQ(plain(make<CalendarDate>(7, 30, Year{2010})), "2010/07/30 (Fri)");
}

// --- Name plates ----------------------------------------------------------------------------

TEST(Zelvor08NamePlateTest, PlatesRefuseAMissingNameOrSpeakerTitleAndGuestsAreNeverRefused) {
  using namespace namePlates;
  // The kind selects the class and, for speakers, which of two initialisers runs.
  enum Kind { plate, speaker, speakerByName, guest };
  struct Case {
    Kind kind;
    Text name, title;
    Optional<Text> expected;
  };
  // Turns a refused plate into nil, so that one comparison covers refusals and texts alike.
  const auto plateText = [](const Case& c) -> Optional<Text> {
    switch (c.kind) {
      case plate:
        if (auto made = makeInitialized<NamePlate<1>>(c.name, c.title)) return plainText(*made);
        return nil;
      case speaker:
        if (auto made = makeInitialized<SpeakerNamePlate>(c.name, c.title)) return plainText(*made);
        return nil;
      case speakerByName:
        // The title of the row is not passed on. The plate has to supply 講演者 itself.
        if (auto made = makeInitialized<SpeakerNamePlate>(c.name)) return plainText(*made);
        return nil;
      case guest:
        // The guest's result is used without a check for nil, because a missing name is replaced
        // rather than refused.
        return plainText(makeInitialized<GuestNamePlate>(c.name, c.title));
    }
    // None of the four kinds gets here. The line gives the function a result on the path after the
    // switch.
    return nil;
  };
  const std::vector<Case> cases = {
      {plate, "緒川 慎次"_t, "司会"_t, "[司会] 緒川 慎次"_t},
      {plate, ""_t, "照明"_t, nil},
      {plate, "悠二"_t, ""_t, "悠二"_t},
      {speaker, "平塚 静"_t, ""_t, nil},
      {speaker, ""_t, "講演者"_t, nil},
      {speaker, ""_t, ""_t, nil},
      {speaker, "桐生 冴子"_t, "講演者"_t, "[講演者] 桐生 冴子"_t},
      {speakerByName, "桐生 冴子"_t, ""_t, "[講演者] 桐生 冴子"_t},
      {speakerByName, ""_t, ""_t, nil},
      {guest, ""_t, ""_t, "招待者"_t},
      {guest, ""_t, "オブザーバ"_t, "招待者"_t},  // the title goes with the name
      {guest, "紺野 あおい"_t, ""_t, "紺野 あおい"_t},
      {guest, "平塚 静"_t, "オブザーバ"_t, "[オブザーバ] 平塚 静"_t},
  };
  for (const Case& c : cases) EXPECT_EQ(plateText(c), c.expected) << c.kind << " " << c.name;
}

// --- Properties and subscripts --------------------------------------------------------------

TEST(Zelvor08PropertyTest, OverriddenAndObservedProperties) {
  using namespace overriddenProperty;
  // The property is written and read through the base class, so the override has to take effect by
  // dynamic dispatch.
  const Ref<Prop> a = make<PropA>();
  for (const Int stored : {105, 104, -1}) {
    a->setAttr(stored);
    // Reading gives the lowest bit of what was stored: 105 gives 1, 104 gives 0, and -1 gives 1
    // because all of its bits are set.
    EXPECT_EQ(a->attr(), stored & 1);
  }
  EXPECT_EQ(capturedOutput([] { make<observers::Propβ>()->setAttr(1); }),
            "β: will set\nβ: did set\n");
  // The calls nest: the subclass's set encloses that of its superclass, so γ opens first and
  // closes last. The read inside the capture also shows that getting the value prints nothing.
  EXPECT_EQ(capturedOutput([] {
              const Ref<observers::Propα> held = make<observers::Propγ>();
              held->setAttr(2);
              EXPECT_EQ(held->attr(), 2);
            }),
            "γ: will set\nβ: will set\nβ: did set\nγ: did set\n");
}

TEST(Zelvor08SubscriptTest, WritesBeyondTheEndDoNothingAndReadsThereGiveZero) {
  // Both references name one object, so a write through one is visible through the other.
  const Ref<Arrange> arrange = make<Arrange>();
  const Ref<Recipe> asRecipe = arrange;
  arrange->assign(2, 1.5);
  EXPECT_EQ((*asRecipe)[2], 1.5);  // the subclass's subscript, through the base
  // Naming the base's subscript bypasses the override. It still gives 7.5 after the write, so the
  // original amount is kept apart from the changed one, and recall(2) can bring it back below.
  EXPECT_EQ(arrange->Recipe::operator[](2), 7.5);
  // With four entries, index 4 is the first one past the end. The write there and recall(7) must
  // leave the list as it is.
  EXPECT_EQ((*arrange)[4], 0.0);
  arrange->assign(4, 100.0);
  arrange->recall(7);
  EXPECT_EQ(plain(arrange), "6.6, 8.9, 1.5, 9.1");
  arrange->recall(2);
  EXPECT_EQ(plain(arrange), "6.6, 8.9, 7.5, 9.1");
  EXPECT_EQ((*make<Recipe>())[9], 0.0);
}

TEST(Zelvor08SubscriptDeathTest, NegativeIndexTraps) {
  // A negative index is not treated like one past the end. It stops the program for reads and
  // writes alike.
  EXPECT_DEATH((*make<Recipe>())[-1], "Index out of range");
  EXPECT_DEATH((*make<Arrange>())[-1], "Index out of range");
  EXPECT_DEATH(make<Arrange>()->assign(-1, 0.0), "Index out of range");
}

// --- Files ----------------------------------------------------------------------------------

TEST(Zelvor08FileSizeTest, SizeIsComputedOnceAtTheFirstReadUnlessWrittenFirst) {
  const ScratchDirectory scratch;
  const Text present(scratch.write("data", std::string(5, 'x')).string());
  const Text missing((scratch.path() / "missing").string());
  // Each function makes a new object, so its read is a first read. Wrapping them lets one loop
  // check both classes.
  const std::function<Int(const Text&)> firstReads[] = {
      [](const Text& file) { return make<FileAttribute>(file)->size.get(); },
      [](const Text& file) { return make<FileAttribute2>(file)->size.get(); }};
  for (const auto& firstRead : firstReads) {
    // No size can be -1, so the 0 expected later for the missing path must really have been
    // assigned.
    Int size = -1;
    EXPECT_EQ(capturedOutput([&] { size = firstRead(present); }), "[getFileSize]\n");
    EXPECT_EQ(size, 5);
    EXPECT_EQ(capturedOutput([&] { size = firstRead(missing); }), "[getFileSize]\n");
    EXPECT_EQ(size, 0);
  }
  const Ref<FileAttribute> attribute = make<FileAttribute>(present);
  // Two reads of the same object print one line, so the second comes from the stored value.
  EXPECT_EQ(capturedOutput([&] {
              EXPECT_EQ(attribute->size.get(), 5);
              EXPECT_EQ(attribute->size.get(), 5);
            }),
            "[getFileSize]\n");
  const Ref<FileAttribute2> written = make<FileAttribute2>(present);
  EXPECT_EQ(capturedOutput([&] {
              // A write before the first read sets the value, and the file is then not asked for
              // its size at all: the output stays empty.
              written->size.set(9);
              EXPECT_EQ(written->size.get(), 9);
            }),
            "");
}

// The words a reader gives for the bytes of a file, as UTF-8.
std::vector<std::string> wordsOf(const std::string& bytes) {
  const ScratchDirectory scratch;
  const Text path(scratch.write("words", bytes).string());
  std::vector<std::string> words;
  // The capture keeps the reader's own output away from the test log. Its result is dropped, and
  // the words leave through the vector instead.
  capturedOutput([&] {
    // The file has just been written, so opening it must succeed and forced may be used.
    const Ref<WordReader> reader = forced(makeInitialized<WordReader>(path));
    while (const Optional<Text> word = reader->getWord()) words.emplace_back(word->utf8());
    reader->close();
    EXPECT_EQ(reader->getWord(), nil);  // closed
  });
  return words;
}

TEST(Zelvor08WordReaderTest, BytesOf0x20OrLessSeparateWordsAndEveryOtherByteIsOneCharacter) {
  using Words = std::vector<std::string>;
  // A run of separators counts as one, so "\r\n\r\n" gives no empty words. Nor do separators at
  // the start or the end.
  EXPECT_EQ(wordsOf("let  x\t=\r\n\r\n42;"), (Words{"let", "x", "=", "42;"}));
  EXPECT_EQ(wordsOf(" \x01\x1f last\n"), (Words{"last"}));
  // The length is passed because a string built from the literal alone would end at the zero byte.
  EXPECT_EQ(wordsOf(std::string("a\0b", 3)), (Words{"a", "b"}));
  EXPECT_EQ(wordsOf("\xc3\xa9"), (Words{"\xc3\x83\xc2\xa9"}));  // U+00C3 U+00A9, not é
  EXPECT_EQ(wordsOf("\x7f!"), (Words{"\x7f!"}));
  EXPECT_EQ(wordsOf(""), Words{});
  EXPECT_EQ(wordsOf(" \t\r\n"), Words{});
  // A long word must come back whole, however many bytes the reader takes in at a time.
  EXPECT_EQ(wordsOf(std::string(5000, 'w')), (Words{std::string(5000, 'w')}));

  // Every byte value: 0x00 to 0x20 separate, 0x21 to 0xFF are one word of U+0021 to U+00FF.
  std::string everyByte;
  // The counter is an int because a byte-sized one could not go past 0xFF and the loop would not
  // end.
  for (int byte = 0; byte <= 0xFF; ++byte) everyByte.push_back(static_cast<char>(byte));
  const Words words = wordsOf(everyByte);
  // ASSERT leaves the test at once, so words[0] is not touched when the vector is empty.
  ASSERT_EQ(words.size(), 1u);
  const Text word(words[0]);
  UInt32 expected = 0x21;
  for (const UnicodeScalar scalar : word.unicodeScalars()) EXPECT_EQ(scalar.value(), expected++);
  // Reaching 0x100 proves that all 223 scalars were seen. Without this line a word that ended
  // early would pass.
  EXPECT_EQ(expected, 0x100u);
}

// A data file that is no regular file: a FIFO (whose open would wait for a writer, and whose
// reading would wait for data), a directory, a character device.
class OddDataFileTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running against a missing FIFO.
  void SetUp() override {
    ASSERT_EQ(mkfifo((scratch.path() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(scratch.path() / "directory");
  }
  Array<Text> oddFiles() const {
    // None of these paths may be opened blindly: the FIFO could block, and /dev/zero delivers
    // bytes without end.
    return {Text((scratch.path() / "fifo").string()), Text((scratch.path() / "directory").string()),
            "/dev/zero"_t};
  }
  // The fixture is built anew for each test, so each one makes its FIFO in a directory of its own.
  const ScratchDirectory scratch;
};

TEST_F(OddDataFileTest, ReaderTreatsAFileThatIsNoRegularFileAsOneThatCannotBeOpened) {
  // The missing path is added to the list so that both kinds of failure are held to the same
  // output and result.
  for (const Text& path : oddFiles() + Array<Text>{"/nonexistent/words"_t}) {
    Optional<Ref<WordReader>> reader;
    // The line [[deinit]] appears although no reader comes out: the object already exists when its
    // initialiser gives up, and it is released at once.
    EXPECT_EQ(capturedOutput([&] { reader = makeInitialized<WordReader>(path); }), "[[deinit]]\n")
        << path;
    EXPECT_EQ(reader, nil) << path;
  }
}

TEST_F(OddDataFileTest, SizeOfAFileThatIsNoRegularFileIsZero) {
  for (const Text& path : oddFiles()) {
    Int size = -1;
    capturedOutput([&] { size = fileSize(path); });
    EXPECT_EQ(size, 0) << path;
  }
}

// What readIt() prints in a working directory whose data file holds the bytes (none: no file).
std::string readItOver(const Optional<std::string>& bytes) {
  const ScratchDirectory scratch;
  // The name must be the one readIt opens relative to the working directory. Without bytes nothing
  // is written, which gives the case of a missing file.
  if (bytes) scratch.write("Zelvor01.Start.zelva", *bytes);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  const std::string output = capturedOutput(readIt);
  // The old directory is restored before scratch goes out of scope, so the process does not stay
  // in a directory that belongs to this call.
  std::filesystem::current_path(previous);
  return output;
}

TEST(Zelvor08WordReaderTest, ReadItPrintsTheWordsUpToTheEndOrUpToQ) {
  struct Case {
    Optional<std::string> bytes;
    std::string expected;
  };
  // Reading stops at a word that is exactly "Q!", which is itself not printed. "Q!x", "xQ!" and
  // "Q" are ordinary words. (EOF) appears when the words run out, not after a stop or when the
  // file is missing, and [[deinit]] ends the output in each case.
  const std::vector<Case> cases = {
      {nil, "[[deinit]]\n"},
      {"", "(EOF)\n[[deinit]]\n"},
      {"\n\n", "(EOF)\n[[deinit]]\n"},
      {"let\tx\n", "let x (EOF)\n[[deinit]]\n"},
      {"let x Q! y", "let x [[deinit]]\n"},
      {"Q!", "[[deinit]]\n"},
      {"Q!x xQ! Q", "Q!x xQ! Q (EOF)\n[[deinit]]\n"},
      {"\xc3\xa9", "\xc3\x83\xc2\xa9 (EOF)\n[[deinit]]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(readItOver(c.bytes), c.expected) << c.bytes.value_or("-");
}

}  // namespace
