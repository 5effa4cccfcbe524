/*
 * Scans a printf format by hand into its conversions, then uses that scan to vet a format before
 * one integer goes through snprintf. Each conversion's text is a view into the caller's format, so
 * it must not outlive those characters.
 */
#include "platform/Formatting.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {

constexpr std::string_view kFlags = "-+ #0";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kRealLetters = "fFeEgGaA";

PrintfReads readsOf(std::string_view length, char letter) {
  if (letter == 'd' || letter == 'i') {
    if (length.empty()) return PrintfReads::intValue;
    if (length == "l") return PrintfReads::longValue;
    if (length == "ll") return PrintfReads::longLongValue;
  } else if (letter == 'c') {
    if (length.empty()) return PrintfReads::intValue;
  } else if (kRealLetters.find(letter) != std::string_view::npos) {
    if (length.empty() || length == "l") return PrintfReads::doubleValue;
  }
  return PrintfReads::unsupported;
}

}  // namespace

std::vector<PrintfConversion> printfConversions(std::string_view format) {
  std::vector<PrintfConversion> conversions;
  std::size_t i = 0;
  const auto skip = [&](std::string_view characters) {
    while (i < format.size() && characters.find(format[i]) != std::string_view::npos) ++i;
  };
  while ((i = format.find('%', i)) != std::string_view::npos) {
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      ++i;
      continue;
    }
    skip(kFlags);
    skip(kDigits);  // width
    if (i < format.size() && format[i] == '.') {
      ++i;
      skip(kDigits);  // precision
    }
    const std::size_t lengthStart = i;
    // Takes the whole run of length letters; readsOf matches it exactly, so "hd" or "llld" comes
    // out unsupported.
    skip("hlLjzt");
    const std::string_view length = format.substr(lengthStart, i - lengthStart);
    // The format ended before a conversion letter: "%5" gives one unsupported entry with the text
    // "%5".
    if (i == format.size()) {
      conversions.push_back({start, format.substr(start), PrintfReads::unsupported});
      break;
    }
    // Whatever stands here counts as the letter. In "%*d" that is '*', so the entry is "%*",
    // unsupported, and the 'd' is passed over as plain text.
    const char letter = format[i++];
    conversions.push_back({start, format.substr(start, i - start), readsOf(length, letter)});
  }
  return conversions;
}

text::Text formatted(std::string_view format, long long value) {
  const std::vector<PrintfConversion> conversions = printfConversions(format);
  // "%c" reads an int too, so its letter has to be ruled out separately.
  if (conversions.size() != 1 || conversions[0].reads != PrintfReads::intValue ||
      conversions[0].text.back() == 'c') {
    text::fatalError("formatted() takes one integer conversion");
  }
  // Rewrite the one conversion with the "ll" length so that no bits are lost.
  const PrintfConversion& conversion = conversions[0];
  // "%04d" becomes "%04lld", which turns 7 into "0007". Text around the conversion is kept, and
  // snprintf itself reduces "%%" to '%'.
  std::string wide(format.substr(0, conversion.offset));
  wide += conversion.text.substr(0, conversion.text.size() - 1);
  wide += "ll";
  wide += conversion.text.back();
  wide += format.substr(conversion.offset + conversion.text.size());
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, wide.c_str(), value);
  // snprintf returns the length it needed without the terminator, so at most 63 characters fit and
  // 64 already means a cut result.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
    text::fatalError("formatted() could not format its integer");
  }
  return text::Text(std::string_view(buffer, static_cast<std::size_t>(length)));
}

}  // namespace platform
