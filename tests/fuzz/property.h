// What a fuzz target holds its decoder to beyond not crashing: a promise
// broken stops the run, as a crash would.
#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "facts/inettext.h"
#include "facts/links.h"

inline void require(bool promise) {
  if (!promise) __builtin_trap();
}

// Whether the part occurs in the input as it is.
inline bool within(std::string_view input, std::string_view part) {
  return input.find(part) != std::string_view::npos;
}

inline size_t lines(std::string_view input) {
  return static_cast<size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
}

// Whether the text is an address of the family, which then has the
// family's length.
inline bool isaddress(int family, const std::string& text) {
  unsigned char raw[16];
  return (family == AF_INET || family == AF_INET6) && inet_pton(family, text.c_str(), raw) == 1;
}

// Whether the address, or a gateway's router, is of a family, and its text
// reads back as its bytes.
template <typename Held>
bool isaddress(const Held& address) {
  const std::string text = facts::inettext(address.family, address.bytes);
  unsigned char raw[16];
  const size_t size = address.family == AF_INET ? 4 : 16;
  return isaddress(address.family, text) && inet_pton(address.family, text.c_str(), raw) == 1 &&
         std::equal(raw, raw + size, address.bytes);
}
