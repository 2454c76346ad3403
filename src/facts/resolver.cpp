#include "facts/resolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "facts/files.h"
#include "facts/inettext.h"
#include "facts/machine.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// The resolver uses no more than three.
const size_t maxservers = 3;

// An IPv4 address as inet_aton takes it, or IPv6 with an optional %scope,
// written back in the usual form; "" when it is neither.
std::string servertext(const std::string& word) {
  // inet_aton would pass trailing white space, which the resolver refuses.
  if (word.find_first_of("\r\v\f") != std::string::npos) return "";
  in_addr v4{};
  if (inet_aton(word.c_str(), &v4) != 0) {
    return inettext(AF_INET, reinterpret_cast<const unsigned char*>(&v4));
  }
  const size_t percent = word.find('%');
  in6_addr v6{};
  if (inet_pton(AF_INET6, word.substr(0, percent).c_str(), &v6) != 1) return "";
  // Written by our own hand, as every address is: musl's inet_ntop shortens
  // another run of zeros than glibc's where two are as long.
  const std::string text = inettext(AF_INET6, v6.s6_addr);
  return percent == std::string::npos ? text : text + word.substr(percent);
}

std::string firstword(std::string_view text) { return std::string(nextword(&text)); }

// The first word after the keyword that starts the line, or "" when the
// line is not of that keyword.
std::string argument(std::string_view line, std::string_view keyword) {
  if (line.substr(0, keyword.size()) != keyword || line.size() == keyword.size()) return "";
  if (line[keyword.size()] != ' ' && line[keyword.size()] != '\t') return "";
  return firstword(line.substr(keyword.size()));
}

// The words of a line after its keyword.
std::vector<Text> namesafter(std::string_view line, std::string_view keyword) {
  std::vector<Text> names;
  if (argument(line, keyword).empty()) return names;
  std::string_view rest = line.substr(keyword.size());
  for (std::string_view name; !(name = nextword(&rest)).empty();) {
    names.emplace_back(std::string(name));
  }
  return names;
}

// Where resolv.conf names no domain, the resolver takes the host name's,
// what follows its first dot; "" where it has none, nothing where the name
// cannot be told.
std::optional<Text> hostdomain(const Machine& machine) {
  std::optional<std::string> name;
  if (const auto names = machine.kernelnames()) name = names->nodename;
  if (!name) name = firstline(machine, "/proc/sys/kernel/hostname");
  if (!name) return std::nullopt;
  const size_t dot = name->find('.');
  return Text(dot == std::string::npos ? "" : name->substr(dot + 1));
}

}  // namespace

Resolver decoderesolver(std::string_view text) {
  std::vector<Text> servers, search;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (servers.size() < maxservers) {
      const std::string server = servertext(argument(line, "nameserver"));
      if (!server.empty()) servers.emplace_back(server);
    }
    const std::string domain = argument(line, "domain");
    if (!domain.empty()) search = {Text(domain)};
    std::vector<Text> names = namesafter(line, "search");
    if (!names.empty()) search = std::move(names);
  }
  if (servers.empty()) servers.emplace_back("127.0.0.1");
  return {servers, search.empty() ? Text() : search.front(), search};
}

Resolver readresolver(const Machine& machine) {
  const std::string path = "/etc/resolv.conf";
  const auto text = readtext(machine, path);
  // A link to a file that is gone is absent too, as the C library finds it.
  const bool absent = !text && machine.kind(path) == FileKind::absent;
  Resolver resolver = text || absent ? decoderesolver(text.value_or("")) : Resolver{};
  if (resolver.domain && resolver.domain->empty()) {
    resolver.domain = hostdomain(machine);
    if (!resolver.domain) resolver.search = std::nullopt;
    if (resolver.domain && !resolver.domain->empty()) resolver.search = {{*resolver.domain}};
  }
  // Set but empty, it clears the domain, as the C library's resolver does.
  const char* const localdomain = machine.environment().localdomain;
  if (localdomain != nullptr) {
    std::vector<Text> search;
    std::string_view words = localdomain;
    for (std::string_view name; !(name = nextword(&words)).empty();) {
      search.emplace_back(std::string(name));
    }
    resolver.domain = Text(firstword(localdomain));
    resolver.search = search;
  }
  return resolver;
}

}  // namespace facts
