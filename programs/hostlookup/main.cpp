// hostlookup: four host names resolved to their addresses and eight addresses to their host
// names, with the C library alone. An address without a name prints as "unknown".

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

addrinfo hints = [] {
  addrinfo record{};
  record.ai_family = AF_UNSPEC;
  record.ai_socktype = SOCK_STREAM;
  return record;
}();

const char* const kHosts[] = {"www.example.com", "www.example.org", "www.example.net", "localhost"};
const char* const kAddresses[] = {"2001:4860:4860::8888",
                                  "2606:4700:4700::1111",
                                  "8.8.8.8",
                                  "2620:fe::fe",
                                  "1.1.1.1",
                                  "9.9.9.9",
                                  "::1",
                                  "127.0.0.1"};

// "unknown", then zero bytes to the end.
const char kUnknownHost[NI_MAXHOST] = "unknown";

// Writes the text of the record's address into the buffer; leaves the buffer as it is for a
// record of another family, or one too short for its family.
void writeAddress(const addrinfo& record, char (&address)[INET6_ADDRSTRLEN]) {
  if (record.ai_addr == nullptr) return;
  if (record.ai_family == AF_INET6 && record.ai_addrlen >= sizeof(sockaddr_in6)) {
    sockaddr_in6 ipv6;
    std::memcpy(&ipv6, record.ai_addr, sizeof ipv6);
    inet_ntop(AF_INET6, &ipv6.sin6_addr, address, sizeof address);
  } else if (record.ai_family == AF_INET && record.ai_addrlen >= sizeof(sockaddr_in)) {
    sockaddr_in ipv4;
    std::memcpy(&ipv4, record.ai_addr, sizeof ipv4);
    inet_ntop(AF_INET, &ipv4.sin_addr, address, sizeof address);
  }
}

// Makes the storage the socket address (port 0) of an IPv4 or, failing that, an IPv6 address
// text; false when the text is neither.
bool parseSocketAddress(const char* text, sockaddr_storage& storage) {
  sockaddr_in ipv4{};
  if (inet_pton(AF_INET, text, &ipv4.sin_addr) == 1) {
    ipv4.sin_family = AF_INET;
    std::memcpy(&storage, &ipv4, sizeof ipv4);
    return true;
  }
  sockaddr_in6 ipv6{};
  if (inet_pton(AF_INET6, text, &ipv6.sin6_addr) == 1) {
    ipv6.sin6_family = AF_INET6;
    std::memcpy(&storage, &ipv6, sizeof ipv6);
    return true;
  }
  return false;
}

}  // namespace

int main() {
  char address[INET6_ADDRSTRLEN];
  for (const char* host : kHosts) {
    addrinfo* results = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &results) != 0) continue;
    for (const addrinfo* record = results; record != nullptr; record = record->ai_next) {
      std::memset(address, 0, sizeof address);
      writeAddress(*record, address);
      std::printf("host: %s\taddress: %s\n", host, address);
    }
    freeaddrinfo(results);
  }

  sockaddr_storage storage;
  char name[NI_MAXHOST];
  for (const char* text : kAddresses) {
    std::memset(&storage, 0, sizeof storage);
    if (!parseSocketAddress(text, storage)) continue;
    std::memcpy(name, kUnknownHost, sizeof name);
    getnameinfo(reinterpret_cast<const sockaddr*>(&storage), sizeof storage, name, sizeof name,
                nullptr, 0, NI_NAMEREQD);
    std::printf("address: %s\thost: %s\n", text, name);
  }
  // Output that could not all be written (a full disk, a closed standard output) is a failure,
  // said on standard error as the standard tools say it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name,
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
