// The interface ioctls answered as the kernel answers them for the links
// and IPv4 addresses given, for a test machine; any request can be refused,
// for one link or for all.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "facts/links.h"

struct Interfaces {
  std::vector<facts::Link> links;
  std::vector<facts::Address> addresses;  // SIOCGIFCONF lists the IPv4 ones.
  // The error for a request (SIOCGIF*) on the link of the name, or on any
  // link where the name is "".
  std::map<std::pair<unsigned long, std::string>, int> refusals;
  // How many times each request was asked.
  mutable std::map<unsigned long, int> asked;

  int operator()(unsigned long request, void* argument) const;
};
