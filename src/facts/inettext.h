// Addresses in text: IP addresses as inet_ntop writes them, written by
// hand, since inet_ntop formats each IPv6 group through sprintf, which a
// table of thousands of addresses pays for; and hardware addresses.
#pragma once

#include <string>
#include <string_view>

namespace facts {

// The address of the family (AF_INET or AF_INET6) added to the end of out,
// or as a string; nothing for another family. IPv6's has the longest run of
// two or more zero groups (the first of equal runs) shortened to "::", and
// an IPv4 address mapped or embedded after "::" or "::ffff:" written with
// dots.
void appendinet(std::string& out, int family, const unsigned char* address);
// The same written at out, which has room for INET6_ADDRSTRLEN characters;
// returns where the text ends.
char* writeinet(int family, const unsigned char* address, char* out);
std::string inettext(int family, const unsigned char* address);

// A hardware address's bytes as two hex digits each, the separator between
// them: "02:00:5e:00:00:01" as sysfs writes it, "02-00-5E-00-00-01" (upper)
// as the Windows tools do.
void appendhardware(std::string& out, std::string_view bytes, char separator, bool upper);
std::string hardwaretext(std::string_view bytes, char separator, bool upper);

}  // namespace facts
