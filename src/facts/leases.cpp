/*
 * Finds the DHCP server that gave a link its address, from the lease files that DHCP clients leave
 * on disk. Two decoders turn the files' two formats, KEY=value lines and dhclient's nested blocks,
 * into the same Lease. The reader collects the leases of every matching file first, and only then
 * weighs them against the addresses the caller passes in, so the order of the folders does not
 * sway the answer.
 */
#include "facts/leases.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "facts/files.h"
#include "facts/machine.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// Dotted IPv4, and nothing else.
std::optional<IPv4> dottedipv4(std::string_view text) {
  if (text.empty() || text.size() > 15 ||
      text.find_first_not_of("0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  IPv4 address{};
  if (inet_pton(AF_INET, std::string(text).c_str(), address.data()) != 1) return std::nullopt;
  return address;
}

// The words of dhclient's leases file: a quoted string (its quotes kept, its
// escapes as written), one of ";{}", or a run of other characters between
// blanks; a comment from "#" to the line's end is none.
class LeaseWords {
 public:
  // The words are views into this text, which has to outlive them.
  explicit LeaseWords(std::string_view text) : text_(text) {}

  // The next word, or "" at the end.
  std::string_view next() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        const size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else {
        break;
      }
    }
    const size_t start = at_;
    if (at_ >= text_.size()) return {};
    const char c = text_[at_];
    if (c == ';' || c == '{' || c == '}') return text_.substr(at_++, 1);
    if (c == '"') {
      for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
        // A backslash takes the next character with it, so that \" does not end the string.
        if (text_[at_] == '\\') ++at_;
      }
      // A string without its closing quote, or with a backslash as the text's last character,
      // would otherwise leave at_ beyond the end.
      at_ = std::min(at_ + 1, text_.size());
      return text_.substr(start, at_ - start);
    }
    while (at_ < text_.size() && std::strchr(" \t\n\r;{}\"#", text_[at_]) == nullptr) ++at_;
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The interface's name in a quoted word; nothing where it is none.
std::optional<std::string_view> quotedname(std::string_view word) {
  if (word.size() < 2 || word.front() != '"' || word.back() != '"') return std::nullopt;
  const std::string_view inside = word.substr(1, word.size() - 2);
  // Escapes are not decoded, so a name with one could not be compared with the link's.
  if (inside.find('\\') != std::string_view::npos) return std::nullopt;
  return inside;
}

bool holds(const std::vector<Address>& addresses, const IPv4& address) {
  for (const Address& one : addresses) {
    if (one.family == AF_INET && std::memcmp(one.bytes, address.data(), 4) == 0) return true;
  }
  return false;
}

}  // namespace

// Keys are compared whole, so SERVER_ADDRESS is not taken for ADDRESS. Of a repeated key the last
// line counts, even if its value is no address and so clears the earlier one.
Lease decodekeyedlease(std::string_view text) {
  Lease lease;
  for (const std::string_view line : splitlines(text)) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "ADDRESS") lease.address = dottedipv4(value);
    if (key == "SERVER_ADDRESS") lease.server = dottedipv4(value);
  }
  return lease;
}

Lease decodedhclientleases(std::string_view text, std::string_view interface) {
  Lease last, lease;
  std::optional<std::string_view> named;
  LeaseWords words(text);
  std::vector<std::string_view> statement;
  int depth = 0;
  bool inlease = false;  // Within a lease's own block, not one inside it.
  for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
    if (word == "{") {
      if (depth == 0) {
        // The word before the brace must be "lease" alone; other outermost blocks are walked
        // through only to keep the depth right.
        inlease = statement.size() == 1 && statement[0] == "lease";
        // Starts afresh, so that no address or name carries over from the block before.
        lease = Lease();
        named.reset();
      }
      ++depth;
    } else if (word == "}" && depth > 0) {
      // A lease that the file cuts short, before its brace, tells nothing.
      if (--depth == 0 && inlease && named && *named == interface) last = lease;
    } else if (word == ";" && depth == 1 && inlease) {
      const size_t n = statement.size();
      if (n == 2 && statement[0] == "interface") named = quotedname(statement[1]);
      if (n == 2 && statement[0] == "fixed-address") lease.address = dottedipv4(statement[1]);
      if (n == 3 && statement[0] == "option" && statement[1] == "dhcp-server-identifier") {
        lease.server = dottedipv4(statement[2]);
      }
    } else if (word != ";" && word != "}") {
      statement.push_back(word);
      continue;
    }
    // Reached after each ";" and brace, also those ignored above, so that the next statement
    // starts empty.
    statement.clear();
  }
  return last;
}

std::optional<IPv4> readdhcpserver(const Machine& machine, const Link& link,
                                   const std::vector<Address>& leased) {
  const std::string& name = link.name.bytes();
  std::vector<Lease> leases;
  const auto keyed = [&](const std::string& path) {
    if (const auto text = readtext(machine, path)) leases.push_back(decodekeyedlease(*text));
  };
  const auto dhclient = [&](const std::string& path) {
    if (const auto text = readtext(machine, path)) {
      leases.push_back(decodedhclientleases(*text, name));
    }
  };
  const auto ends = [](const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  keyed("/run/systemd/netif/leases/" + std::to_string(link.index));
  for (const char* folder : {"/var/lib/NetworkManager", "/var/lib/dhcp", "/var/lib/dhclient"}) {
    // A folder that cannot be listed counts as an empty one.
    for (const std::string& file : machine.names(folder).value_or(std::vector<std::string>())) {
      // The exact length matters as well as the ending: for "eth0" it is 9 + 36 + 1 + 4 + 6 = 56,
      // while the file of a link "my-eth0" also ends in "-eth0.lease" but has 59.
      const std::string path = std::string(folder) + "/" + file;
      // internal-UUID-IFNAME.lease, of a UUID's 36 characters.
      if (file.rfind("internal-", 0) == 0 && file.size() == 9 + 36 + 1 + name.size() + 6 &&
          ends(file, "-" + name + ".lease")) {
        keyed(path);
      } else if (file.rfind("dhclient", 0) == 0 &&
                 (ends(file, ".leases") || ends(file, ".lease"))) {
        dhclient(path);
      }
    }
  }
  std::optional<IPv4> server;
  for (const Lease& lease : leases) {
    // A lease counts only with both addresses known and its own among those passed in, which
    // leaves out old leases of addresses no longer held.
    if (!lease.address || !lease.server || !holds(leased, *lease.address)) continue;
    // Leases that name different servers leave the answer unknown; several that agree give the one
    // server.
    if (server && *server != *lease.server) return std::nullopt;
    server = lease.server;
  }
  return server;
}

}  // namespace facts
