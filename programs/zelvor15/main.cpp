// Zelvor15: the operating system's low-level services. The C library's time functions, pointers
// into a list's storage, the command-line arguments three ways, a PNG image made into a JPEG,
// byte buffers over memory of our own and their typed views, lists, sets and tables crossing to
// the platform's collection classes and back, the working directory and file time stamps, and
// host names resolved forward and in reverse.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <ranges>

#include "platform/Collections.h"
#include "platform/Data.h"
#include "programs/zelvor15/ImageConversion.h"

using namespace zelvor15;
using namespace platform;

// A list of bytes as the C library's character buffer (a char may alias any byte).
char* cBuffer(Array<Int8>& buffer) { return reinterpret_cast<char*>(&buffer[0]); }

// The text in a buffer up to its first zero byte (or its end), repaired where it is not UTF-8.
Text textIn(const Array<Int8>& buffer) {
  const std::span<const Int8> bytes = buffer.elements();
  const auto end = std::ranges::find(bytes, Int8{0});
  return Text::repairingUTF8(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::size_t>(end - bytes.begin())));
}

// The process's arguments as texts, argument 0 first, each repaired where it is not UTF-8.
Array<Text> argumentTexts(int argc, char** argv) {
  Array<Text> arguments;
  for (int i = 0; i < argc; ++i) arguments.append(Text::fromCString(argv[i] ? argv[i] : ""));
  return arguments;
}

// The socket address of a result record, when it is as large as an address of its family.
template <class SocketAddress>
Optional<SocketAddress> socketAddressOf(const addrinfo& record) {
  if (record.ai_addr == nullptr || record.ai_addrlen < sizeof(SocketAddress)) return nil;
  SocketAddress address;
  std::memcpy(&address, record.ai_addr, sizeof address);
  return address;
}

// The socket address (port 0) of an IPv4 or, failing that, an IPv6 address text; false when
// the text is neither.
bool parseSocketAddress(const Text& text, sockaddr_storage& storage) {
  sockaddr_in ipv4{};
  if (inet_pton(AF_INET, text.cString(), &ipv4.sin_addr) == 1) {
    ipv4.sin_family = AF_INET;
    std::memcpy(&storage, &ipv4, sizeof ipv4);
    return true;
  }
  sockaddr_in6 ipv6{};
  if (inet_pton(AF_INET6, text.cString(), &ipv6.sin6_addr) == 1) {
    ipv6.sin6_family = AF_INET6;
    std::memcpy(&storage, &ipv6, sizeof ipv6);
    return true;
  }
  return false;
}

// Adds up elements 0 to 3.
Int sum(TypedView<UInt16> pointer) {
  Int total = 0;
  for (const Int i : Range<Int>(0, 4)) total = checkedAdd(total, Int{pointer[i]});
  return total;
}

int main(int argc, char** argv) {
  static_assert(std::is_same_v<std::time_t, Int>, "calendar times are 64-bit integers");

  // The local time of now into a record of our own, and the time as text into a buffer of ours.
  {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Array<Int8> buffer = Array<Int8>::repeating(0, 26);
    const Array<Int> times{std::time(nullptr)};
    ctime_r(&times[0], cBuffer(buffer));
  }

  // The time as text from the address of a value of ours.
  {
    Array<Int8> buffer = Array<Int8>::repeating(0, 26);
    const std::time_t now = std::time(nullptr);
    ctime_r(&now, cBuffer(buffer));
  }

  // Two pointers to the same storage: a real written through one is read through the other.
  {
    Array<double> values{0.01, 10.0, 25.4, 31.9};
    double* const first = &values[0];
    double* second = &values[0];
    printItems(first[0], first[3]);
    first[2] = 100.0;
    second += 2;
    printItems(*second);
  }

  // localtime and ctime, whose results must be there.
  {
    const std::time_t now = std::time(nullptr);
    forced(std::localtime(&now));
    forced(std::ctime(&now));
  }

  // The arguments as a list of texts, enumerated.
  {
    const Array<Text> arguments = argumentTexts(argc, argv);
    Int i = 0;
    for (const Text& argument : arguments) {
      printItems(interpolated(i, ": \"", argument, "\""));
      i = checkedAdd(i, 1);
    }
    printItems("-----------"_t);
  }

  // The arguments by index, up to the argument count.
  {
    const Array<Text> arguments = argumentTexts(argc, argv);
    const Int n = argc;
    for (const Int i : Range<Int>(0, n)) printItems(interpolated(i, ": \"", arguments[i], "\""));
    printItems("-----------"_t);
  }

  // The raw argument vector: an entry that is not UTF-8 is left out.
  {
    const Int n = argc;
    for (const Int i : Range<Int>(0, n)) {
      if (argv[i] == nullptr) continue;
      if (const Optional<Text> argument = Text::validatingCString(argv[i])) {
        printItems(interpolated(i, ": \"", *argument, "\""));
      }
    }
  }

  // A PNG image made into a JPEG beside it.
  convertImage();

  // A byte buffer over memory of our own, without copying; a copy takes its own bytes when it
  // is first written.
  {
    const auto memory = std::make_unique<UInt8[]>(10);
    for (const Int i : Range<Int>(0, 10)) memory[i] = forced(exactly<UInt8>(i));
    const auto printBytes = [](const Data& buffer) {
      for (const Int i : Range<Int>(0, 10)) printItems(buffer[i], terminator(" "));
    };

    const Data first = Data::bytesNoCopy(memory.get(), 10);
    printBytes(first);
    printItems(""_t);
    Data second = first;
    for (const Int i : Range<Int>(0, 10))
      memory[i] = forced(exactly<UInt8>(checkedSubtract(Int{10}, i)));
    printBytes(first);
    printBytes(first);
    printItems(""_t);
    second[0] = 99;
    for (const Int i : Range<Int>(0, 10)) memory[i] = 0;
    printBytes(first);
    printBytes(second);
    printItems(""_t);
  }

  // A buffer's bytes read as 16-bit and changed as 32-bit integers.
  {
    const auto shiftRight4 = [](MutableTypedView<UInt32> pointer) {
      pointer[0] = pointer[0] >> 4;
      pointer[1] = pointer[1] >> 4;
    };
    Data data = {1, 0, 2, 0, 0, 3, 0, 4};
    printItems(data.withUnsafeBytes<UInt16>(sum));
    data.withUnsafeMutableBytes<UInt32>(shiftRight4);
    for (const UInt8 byte : data) printItems(byte, terminator(" "));
    printItems(""_t);
  }

  // Lists to the platform's list class and back.
  {
    const auto isString = [](const Any& element) { return bridged<Text>(element) != nil; };
    printItems(classOf(bridge(Array<Int>{161, 152, 160, 153})));
    const Retained<NSArray> mixed = NSArray::fromLiteral({161.0, "Lv5"_t, 2});
    const Retained<NSArray> numbers = NSArray::fromLiteral({152, 4, 1});
    printItems(classOf(mixed), classOf(numbers));
    if (const Optional<Array<Any>> values = bridged<Array<Any>>(mixed)) {
      printItems(typeOf(*values));
    }
    if (const Optional<Array<Int>> values = bridged<Array<Int>>(numbers)) {
      printItems(typeOf(*values));
    }
    const Retained<NSArray> stats = NSArray::fromLiteral({5, "Mental"_t, 168.0, "Out"_t});
    printItems(Array<Any>(stats->elements() | std::views::filter(isString)));
  }

  // Sets to the platform's set class and back.
  {
    const auto isString = [](const Any& element) { return bridged<Text>(element) != nil; };
    printItems(classOf(bridge(Set<Int>{161, 152, 160, 153})));
    const Retained<NSSet> mixed = NSSet::fromLiteral({161.0, "Lv5"_t, 2});
    const Retained<NSSet> numbers = NSSet::fromLiteral({152, 4, 1});
    printItems(classOf(mixed), classOf(numbers));
    if (const Optional<Set<AnyHashable>> values = bridged<Set<AnyHashable>>(mixed)) {
      printItems(typeOf(*values));
    }
    if (const Optional<Set<Int>> values = bridged<Set<Int>>(numbers)) {
      printItems(typeOf(*values));
    }
    const Retained<NSSet> stats = NSSet::fromLiteral({5, "mental"_t, 168.0, "out"_t});
    printItems(Array<Any>(stats->elements() | std::views::filter(isString)));
    if (const Optional<Set<AnyHashable>> values = bridged<Set<AnyHashable>>(stats)) {
      printItems(typeOf(*values));
      for (const AnyHashable& element : *values) {
        if (const Optional<Text> text = bridged<Text>(element.base())) printItems(*text);
      }
    }
  }

  // Tables to the platform's key-value class and back.
  {
    const Retained<NSDictionary> profile =
        NSDictionary::fromLiteral({{"Height"_t, 163.0}, {"Grade"_t, 2}, {"Level"_t, "IV"_t}});
    printItems(forcedBridged<Dictionary<Text, Any>>(profile));

    const Retained<NSDictionary> grades = NSDictionary::fromLiteral(
        {{"国語"_t, "A"_t}, {"数学"_t, 80}, {"理科"_t, 60}, {1100, "認"_t}});
    Dictionary<Text, Int> scores;
    if (const auto entries = bridged<Dictionary<AnyHashable, Any>>(grades)) {
      for (const auto& [subject, grade] : *entries) {
        const Optional<Text> name = bridged<Text>(subject.base());
        const Optional<Int> score = bridged<Int>(grade);
        if (name && score) scores.assign(*name, *score);
      }
    }
    printItems(scores);

    printItems(bridge(Dictionary<Text, Int>{{"Height"_t, 152}, {"Grade"_t, 1}, {"Level"_t, 4}}));
    printItems(bridge(Dictionary<AnyHashable, Any>{{Int{0}, "Zero"_t}, {"II"_t, Int{2}}}));
  }

  // The working directory, its resolved parent, and the time stamps of four entries there.
  Array<Int8> cwd = Array<Int8>::repeating(0, 1024);
  const Array<Text> paths{"."_t, ".."_t, "MyNotebook12.notebook"_t, "..."_t};
  {
    // Should there be no such directory, the program stays where it was started.
    [[maybe_unused]] const int changed = chdir("/Users/ruvel/Desktop/");
    [[maybe_unused]] const char* found = getcwd(cBuffer(cwd), cwd.count());
    printItems(interpolated(".: ", textIn(cwd)));
    if (char* parent = realpath("..", nullptr)) {
      printItems(interpolated("..: ", Text::fromCString(parent)));
      std::free(parent);
    }
    for (const Text& path : paths) {
      struct stat status {};
      if (stat(path.cString(), &status) != 0) continue;
      Array<Int8> timestamp = Array<Int8>::repeating(0, 64);
      if (const std::tm* local = std::localtime(&status.st_mtime)) {
        std::strftime(cBuffer(timestamp), timestamp.count(), "%Y-%m-%d %H:%M:%S", local);
      }
      printItems(interpolated("path: ", path, "\ttimestamp: ", textIn(timestamp)));
    }
  }

  // Every address of four host names.
  const Array<Text> hosts{"www.example.com"_t, "www.example.org"_t, "www.example.net"_t,
                          "localhost"_t};
  for (const Text& host : hosts) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.cString(), nullptr, &hints, &results) != 0) continue;
    for (const addrinfo* record = results; record != nullptr; record = record->ai_next) {
      Array<Int8> address = Array<Int8>::repeating(0, INET6_ADDRSTRLEN);
      if (record->ai_family == AF_INET) {
        if (const auto ipv4 = socketAddressOf<sockaddr_in>(*record)) {
          inet_ntop(AF_INET, &ipv4->sin_addr, cBuffer(address),
                    static_cast<socklen_t>(address.count()));
        }
      } else if (record->ai_family == AF_INET6) {
        if (const auto ipv6 = socketAddressOf<sockaddr_in6>(*record)) {
          inet_ntop(AF_INET6, &ipv6->sin6_addr, cBuffer(address),
                    static_cast<socklen_t>(address.count()));
        }
      }
      printItems(interpolated("host: ", host, "\taddress: ", textIn(address)));
    }
    freeaddrinfo(results);
  }

  // The host name of each of eight addresses.
  const Array<Text> addresses{"2001:4860:4860::8888"_t,
                              "2606:4700:4700::1111"_t,
                              "8.8.8.8"_t,
                              "2620:fe::fe"_t,
                              "1.1.1.1"_t,
                              "9.9.9.9"_t,
                              "::1"_t,
                              "127.0.0.1"_t};
  for (const Text& address : addresses) {
    sockaddr_storage storage{};
    if (!parseSocketAddress(address, storage)) continue;
    Array<Int8> host = Array<Int8>::repeating(0, NI_MAXHOST);
    getnameinfo(reinterpret_cast<const sockaddr*>(&storage), sizeof storage, cBuffer(host),
                static_cast<socklen_t>(host.count()), nullptr, 0, NI_NAMEREQD);
    printItems(interpolated("address: ", address, "\thost: ", textIn(host)));
  }
  return 0;
}
