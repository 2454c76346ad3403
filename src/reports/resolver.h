// The name servers that the C library's resolver uses, from /etc/resolv.conf.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The servers of a resolv.conf text, as the resolver reads it: "nameserver"
// at the start of a line, one address after it, the first three that parse.
std::vector<std::string> decodenameservers(std::string_view text);

std::vector<std::string> readnameservers(const std::string& root);

}  // namespace reports
