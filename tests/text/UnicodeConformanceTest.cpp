// Text against Unicode's own test data, as Debian's unicode-data package installs it (the same
// Unicode version as the utf8proc that Text uses): every line of GraphemeBreakTest.txt for the
// character boundaries, walked forwards and backwards, and every line of NormalizationTest.txt
// for equality, hashing and the canonical decomposition that both rest on.

#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/Text.h"
#include "text/Unicode.h"

namespace {

using namespace text;

// Feeds two of Unicode's data files to Text and counts the lines on which the two disagree. Each
// test loads a file as one string, splits it into lines, turns their hexadecimal scalars into
// UTF-8 and compares what Text reports with what the line states. A file that can't be opened
// reads as empty, which the line-count assertion at the head of each test turns into a failure.
// The normalization test also collects the scalars that Part 1 lists, because its closing loop
// checks the rest of the code space against that set.
constexpr const char* kGraphemeBreakTest = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
constexpr const char* kNormalizationTest = "/usr/share/unicode/NormalizationTest.txt.bz2";

// Element 0 is the file's first line, so callers add one to name a line. Empty contents give an
// empty list.
std::vector<std::string> linesOf(const std::string& contents) {
  std::vector<std::string> lines;
  std::istringstream in(contents);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// When the file can't be opened, nothing is inserted into the stream and the result is an empty
// string.
std::string readPlain(const char* path) {
  std::ifstream in(path);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::string readCompressed(const char* path) {
  std::string contents;
  BZFILE* file = BZ2_bzopen(path, "rb");
  if (file == nullptr) return contents;
  char buffer[1 << 16];
  // BZ2_bzread gives the number of bytes it produced, 0 at the end and a negative number on an
  // error; either of the last two ends the loop.
  for (int n; (n = BZ2_bzread(file, buffer, sizeof buffer)) > 0;) contents.append(buffer, n);
  BZ2_bzclose(file);
  return contents;
}

char32_t parseHex(const std::string& hex) {
  return static_cast<char32_t>(std::stoul(hex, nullptr, 16));
}

std::string utf8Of(const std::vector<char32_t>& scalars) {
  std::string bytes;
  for (char32_t s : scalars) unicode_internal::appendUTF8(bytes, s);
  return bytes;
}

// "0044 0307" as a text.
Text textOf(const std::string& field) {
  std::vector<char32_t> scalars;
  std::istringstream in(field);
  // Extraction skips the spaces between scalars, and a blank field makes an empty text.
  for (std::string hex; in >> hex;) scalars.push_back(parseHex(hex));
  return Text(utf8Of(scalars));
}

TEST(UnicodeConformanceTest, CharacterBoundariesMatchGraphemeBreakTest) {
  const std::vector<std::string> lines = linesOf(readPlain(kGraphemeBreakTest));
  ASSERT_GT(lines.size(), 500u) << "install Debian's unicode-data package: " << kGraphemeBreakTest;
  int checked = 0, failures = 0;
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    // Without a '#', find gives npos and substr keeps the whole line. A line that is only a
    // comment becomes blank and is skipped below.
    const std::string line = lines[number - 1].substr(0, lines[number - 1].find('#'));
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // "÷ 0020 × 0308 ÷ 0020 ÷": a boundary before each scalar that follows a ÷.
    std::string bytes;
    std::vector<std::size_t> boundaries;
    std::istringstream in(line);
    for (std::string token; in >> token;) {
      if (token == "\u00F7") {
        // The bytes gathered so far give the offset of the scalar that follows. In the example
        // above, U+0020 takes one byte and U+0308 two, so the offsets are 0, 3 and 4.
        boundaries.push_back(bytes.size());
      } else if (token != "\u00D7") {
        unicode_internal::appendUTF8(bytes, parseHex(token));
      }
    }
    // What remains is the end offset of each character (3 and 4 in the example), so its size is
    // also the expected character count.
    boundaries.erase(boundaries.begin());  // the start is not a character boundary to find
    const Text text{std::string(bytes)};
    const CharacterView characters = text.characters();

    // Both walks record character ends: the forward one notes the index after each character, the
    // backward one notes its position before stepping back. Inserting at the front puts the
    // backward offsets in ascending order.
    std::vector<std::size_t> forward, backward;
    for (auto i = characters.startIndex(); i < characters.endIndex();
         i = characters.indexAfter(i)) {
      forward.push_back(characters.indexAfter(i).offset);
    }
    for (auto i = characters.endIndex(); i > characters.startIndex();
         i = characters.indexBefore(i)) {
      backward.insert(backward.begin(), i.offset);
    }
    const bool countMatches = characters.count() == static_cast<std::int64_t>(boundaries.size());
    if (forward != boundaries || backward != boundaries || !countMatches) {
      // Details are printed for the first ten failures, while the count goes on for the check
      // after the loop.
      if (++failures <= 10)
        ADD_FAILURE() << "GraphemeBreakTest.txt line " << number << ": " << line;
    }
    ++checked;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(checked, 500);
}

// Drains the decomposition stream up to its kEnd marker, giving a list that can be compared with a
// column of the file.
std::vector<char32_t> decomposition(const Text& text) {
  std::vector<char32_t> scalars;
  unicode_internal::CanonicalDecomposition stream(text.utf8());
  for (char32_t s = stream.next(); s != unicode_internal::CanonicalDecomposition::kEnd;
       s = stream.next()) {
    scalars.push_back(s);
  }
  return scalars;
}

std::vector<char32_t> scalarsOf(const Text& text) {
  std::vector<char32_t> scalars;
  for (UnicodeScalar s : text.unicodeScalars()) scalars.push_back(s.value());
  return scalars;
}

TEST(UnicodeConformanceTest, EquivalentColumnsOfNormalizationTestAreEqualAndHashAlike) {
  const std::vector<std::string> lines = linesOf(readCompressed(kNormalizationTest));
  ASSERT_GT(lines.size(), 10000u) << "install Debian's unicode-data package: "
                                  << kNormalizationTest;
  int checked = 0, failures = 0;
  std::set<char32_t> listedInPart1;
  bool inPart1 = false;
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string& raw = lines[number - 1];
    // The flag holds from one @Part line to the next; the heading itself is skipped just below.
    if (raw.starts_with("@Part")) inPart1 = raw.starts_with("@Part1");
    if (raw.empty() || raw[0] == '#' || raw[0] == '@') continue;
    std::vector<Text> column;
    std::istringstream in(raw);
    // Stops after five fields, so the remark that ends a data line is not parsed as scalars.
    for (std::string field; column.size() < 5 && std::getline(in, field, ';');) {
      column.push_back(textOf(field));
    }
    ASSERT_EQ(column.size(), 5u) << "line " << number;
    if (inPart1) listedInPart1.insert(scalarsOf(column[0]).front());
    // c1, c2, c3 are canonically equivalent, with c3 their decomposition; so are c4 and c5.
    const auto& c = column;
    // The third and fifth columns are already decomposed, so their scalars serve as the expected
    // results for the other columns.
    const std::vector<char32_t> nfd = scalarsOf(c[2]), nfkd = scalarsOf(c[4]);
    const bool ok = c[0] == c[1] && c[1] == c[2] && c[2] == c[0] && c[3] == c[4] &&
                    c[0].hashValue() == c[2].hashValue() && c[1].hashValue() == c[2].hashValue() &&
                    c[3].hashValue() == c[4].hashValue() && (c[0] <=> c[2]) == 0 &&
                    decomposition(c[0]) == nfd && decomposition(c[1]) == nfd &&
                    decomposition(c[2]) == nfd && decomposition(c[3]) == nfkd &&
                    decomposition(c[4]) == nfkd;
    if (!ok && ++failures <= 10)
      ADD_FAILURE() << "NormalizationTest.txt line " << number << ": " << raw;
    ++checked;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(checked, 10000);

  // Every scalar that Part 1 does not list is its own decomposition.
  int unchanged = 0;
  // Surrogates are skipped because they are code points but not scalars.
  for (char32_t scalar = 0; scalar <= 0x10FFFF; ++scalar) {
    if ((scalar >= 0xD800 && scalar <= 0xDFFF) || listedInPart1.contains(scalar)) continue;
    const Text text{UnicodeScalar(scalar)};
    if (decomposition(text) != std::vector<char32_t>{scalar}) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(scalar) << " decomposes";
      break;
    }
    ++unchanged;
  }
  // There are 1,112,064 scalars outside the surrogates, so the bound leaves room for about 112,000
  // listed in Part 1 and fails if the loop checks far fewer.
  EXPECT_GT(unchanged, 1000000);
}

}  // namespace
