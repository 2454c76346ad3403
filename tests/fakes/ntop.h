// The tests' reference for the program's address texts: the form that
// glibc's inet_ntop writes (RFC 5952's, with an IPv4 address after "::" or
// "::ffff:" in dots), or "?" where it writes none. One source per C
// library, chosen in CMake.
#pragma once

#include <string>

std::string referencetext(int family, const unsigned char* address);
