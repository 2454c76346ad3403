// Addresses in text: IP addresses as inet_ntop writes them, written by
// hand, since inet_ntop formats each IPv6 group through sprintf, which a
// table of thousands of addresses pays for; and hardware addresses.
#pragma once

#include <netinet/in.h>

#include <string>
#include <string_view>

namespace facts {

// Each writer puts the text of the address's 4 or 16 bytes at out, which
// has room for INET6_ADDRSTRLEN, and returns where the text ends, so that
// a table's rows go straight into an output buffer.
char* writeipv4(const unsigned char* address, char* out);

// IPv6: the longest run of two or more zero groups (the first of equal
// runs) shortened to "::", and an IPv4 address mapped or embedded after
// "::" or "::ffff:" written with dots.
char* writeipv6(const unsigned char* address, char* out);

// Either of the two by the family (AF_INET or AF_INET6); nothing for
// another family.
char* writeinet(int family, const unsigned char* address, char* out);

// The address of the family added to the end of out, or as a string;
// nothing for another family. Reports write through these, which make the
// room that the text takes.
void appendinet(std::string& out, int family, const unsigned char* address);
std::string inettext(int family, const unsigned char* address);

// A hardware address's bytes as two hex digits each, the separator between
// them: "02:00:5e:00:00:01" as sysfs writes it, "02-00-5E-00-00-01" (upper)
// as the Windows tools do. The writer needs room for three characters a
// byte.
char* writehardware(std::string_view bytes, char separator, bool upper, char* out);
void appendhardware(std::string& out, std::string_view bytes, char separator, bool upper);
std::string hardwaretext(std::string_view bytes, char separator, bool upper);

}  // namespace facts
