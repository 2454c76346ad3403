#include "resolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "files.h"

namespace reports {

namespace {

// The resolver uses no more than three.
const size_t maxservers = 3;

// An IPv4 address as inet_aton takes it, or IPv6 with an optional %scope,
// written back in the usual form; "" when it is neither.
std::string servertext(const std::string& word) {
  char text[INET6_ADDRSTRLEN] = "";
  // inet_aton would pass trailing white space, which the resolver refuses.
  if (word.find_first_of("\r\v\f") != std::string::npos) return "";
  in_addr v4{};
  if (inet_aton(word.c_str(), &v4) != 0) return inet_ntop(AF_INET, &v4, text, sizeof text);
  const size_t percent = word.find('%');
  in6_addr v6{};
  if (inet_pton(AF_INET6, word.substr(0, percent).c_str(), &v6) != 1) return "";
  inet_ntop(AF_INET6, &v6, text, sizeof text);
  return percent == std::string::npos ? text : text + word.substr(percent);
}

}  // namespace

std::vector<std::string> decodenameservers(std::string_view text) {
  std::vector<std::string> servers;
  const std::string_view keyword = "nameserver";
  while (!text.empty() && servers.size() < maxservers) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The keyword starts the line and a blank or a tab follows it.
    if (line.substr(0, keyword.size()) != keyword || line.size() == keyword.size()) continue;
    if (line[keyword.size()] != ' ' && line[keyword.size()] != '\t') continue;
    line.remove_prefix(keyword.size());
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    const std::string server = servertext(std::string(line.substr(0, line.find_first_of(" \t"))));
    if (!server.empty()) servers.push_back(server);
  }
  return servers;
}

std::vector<std::string> readnameservers(const std::string& root) {
  const auto text = readtext(root, "/etc/resolv.conf");
  return text ? decodenameservers(*text) : std::vector<std::string>{};
}

}  // namespace reports
