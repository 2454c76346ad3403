/*
 * The reference address text comes straight from inet_ntop, "?" on failure.
 */
#include <arpa/inet.h>

#include "ntop.h"

// glibc's own.
std::string referencetext(int family, const unsigned char* address) {
  char text[INET6_ADDRSTRLEN];
  return inet_ntop(family, address, text, sizeof text) != nullptr ? text : "?";
}
