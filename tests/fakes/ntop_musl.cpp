#include <arpa/inet.h>

#include <cstdio>

#include "ntop.h"

// musl's inet_ntop shortens a later run of zeros where two are as long, and
// writes an IPv4 address after "::" in hex, so the form is written here as
// RFC 5952 gives it: the first of the longest runs of two or more zero
// groups shortened.
std::string referencetext(int family, const unsigned char* address) {
  char text[INET6_ADDRSTRLEN];
  if (family != AF_INET6) {
    return inet_ntop(family, address, text, sizeof text) != nullptr ? text : "?";
  }
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = address[2 * i] << 8 | address[2 * i + 1];
  int best = -1, length = 1;
  for (int i = 0; i < 8;) {
    int end = i;
    while (end < 8 && groups[end] == 0) ++end;
    if (end - i > length) best = i, length = end - i;
    i = end > i ? end : i + 1;
  }
  const bool dotted = best == 0 && (length == 6 || (length == 5 && groups[5] == 0xffff));
  std::string out;
  for (int i = 0; i < (dotted ? 6 : 8); ++i) {
    if (i == best) {
      out += "::";
      i += length - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out += ':';
    std::snprintf(text, sizeof text, "%x", groups[i]);
    out += text;
  }
  if (dotted) {
    if (out.back() != ':') out += ':';
    inet_ntop(AF_INET, address + 12, text, sizeof text);
    out += text;
  }
  return out;
}
