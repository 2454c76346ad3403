// What a fuzz target holds its decoder to beyond not crashing: a promise
// broken stops the run, as a crash would.
#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "facts/inettext.h"
#include "facts/links.h"
#include "facts/reach.h"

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

// A destination of each family, from the input's own first bytes, for a
// decoder of routes to be offered.
inline std::vector<facts::Reach> destinations(const uint8_t* data, size_t size) {
  std::vector<facts::Reach> reaches(2);
  reaches[0].family = AF_INET;
  reaches[1].family = AF_INET6;
  for (facts::Reach& reach : reaches) std::memcpy(reach.bytes, data, std::min<size_t>(size, 16));
  return reaches;
}

// Each destination's neighbour past the prefix of the route it was given,
// not yet offered any: the same route covers it, so it must be given one
// at least as long.
inline std::vector<facts::Reach> neighbours(const std::vector<facts::Reach>& reached) {
  std::vector<facts::Reach> beside;
  for (const facts::Reach& reach : reached) {
    const int bits = reach.family == AF_INET ? 32 : 128;
    beside.emplace_back();
    beside.back().family = reach.family;
    std::memcpy(beside.back().bytes, reach.bytes, 16);
    if (reach.prefix >= 0 && reach.prefix < bits) beside.back().bytes[bits / 8 - 1] ^= 1;
  }
  return beside;
}
