#include "reports/ipconfig.h"

#include <string_view>

#include "facts/inettext.h"
#include "facts/linkgroups.h"
#include "reports/batches.h"
#include "reports/unknown.h"
#include "reports/visible.h"

namespace reports {

using facts::Address;
using facts::Gateway;
using facts::Known;
using facts::Link;
using facts::LinkGroups;
using facts::LinkPlaces;

namespace {

std::string kind(const Link& link) {
  switch (facts::kindof(link)) {
    case facts::LinkKind::loopback:
      return "Loopback";
    case facts::LinkKind::tunnel:
      return "Tunnel";
    case facts::LinkKind::ppp:
      return "PPP";
    case facts::LinkKind::wirelesslan:
      return "Wireless LAN";
    case facts::LinkKind::unknown:
      return untold();
    case facts::LinkKind::ethernet:
      break;
  }
  return "Ethernet";
}

// "   Label . . . . : ", with the dots lined up as the Windows tool has them.
std::string label(const std::string& text) {
  std::string padded = text;
  while (padded.size() < 33) padded += padded.size() % 2 == 0 ? '.' : ' ';
  return "   " + padded + " : ";
}

// Each label once a report, not once an adapter. The Windows tool leaves two
// blanks before the suffix's dots.
struct Labels {
  std::string media = label("Media State"), suffix = label("Connection-specific DNS Suffix  "),
              ipv6 = label("IPv6 Address"), temporary = label("Temporary IPv6 Address"),
              linklocal = label("Link-local IPv6 Address"), ipv4 = label("IPv4 Address"),
              mask = label("Subnet Mask"), gateway = label("Default Gateway"),
              search = label("DNS Suffix Search List"), servers = label("DNS Servers");
  // A list that could not be read is said under a label of its own, which
  // no reader of the tool's text takes for an entry of the list.
  std::string noadapters = label("Network Adapters"), nosearch = label("DNS Search Suffixes"),
              noipv6 = label("IPv6 Addresses"), noipv4 = label("IPv4 Addresses"),
              nogateways = label("Default Gateways");
};

// A labelled field of several values, one a line, lined up under the first.
void values(std::string& text, const std::string& label, const std::vector<std::string>& list) {
  text += label;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text.append(39, ' ');
    text += list[i];
    text += '\n';
  }
  if (list.empty()) text += '\n';
}

// A label and its value on a line of their own.
void line(std::string& text, const std::string& label, std::string_view value) {
  text += label;
  text += value;
  text += '\n';
}

// What follows a link-local address: its link's index.
std::string zone(int index) { return "%" + std::to_string(index); }

// An address, with its zone where it is link-local.
void address(std::string& text, int family, const unsigned char* bytes, int index) {
  facts::appendinet(text, family, bytes);
  if (facts::islinklocal(family, bytes)) text += zone(index);
}

void addressline(std::string& text, const std::string& label, const Address& entry) {
  text += label;
  address(text, entry.family, entry.bytes, entry.index);
  text += '\n';
}

void maskline(std::string& text, const std::string& label, int prefix) {
  unsigned char mask[4];
  facts::ipv4mask(prefix, mask);
  text += label;
  address(text, AF_INET, mask, 0);
  text += '\n';
}

// One adapter's addresses: global IPv6 ones, temporary (privacy) ones,
// link-local ones, then IPv4 ones, each with its mask. A family that could
// not be read says so in its place.
void addresses(std::string& text, const Labels& labels, const facts::Addresses& known,
               LinkGroups<Address>::Group group) {
  if (!known.ipv6) line(text, labels.noipv6, untold());
  for (const Address* entry : group) {
    if (entry->family == AF_INET6 && !facts::islinklocal(entry->family, entry->bytes) &&
        !facts::istemporary(*entry)) {
      addressline(text, labels.ipv6, *entry);
    }
  }
  for (const Address* entry : group) {
    if (!facts::islinklocal(entry->family, entry->bytes) && facts::istemporary(*entry)) {
      addressline(text, labels.temporary, *entry);
    }
  }
  for (const Address* entry : group) {
    if (facts::islinklocal(entry->family, entry->bytes)) {
      addressline(text, labels.linklocal, *entry);
    }
  }
  if (!known.ipv4) line(text, labels.noipv4, untold());
  for (const Address* entry : group) {
    if (entry->family != AF_INET) continue;
    addressline(text, labels.ipv4, *entry);
    maskline(text, labels.mask, entry->prefix);
  }
}

// One adapter's gateways, each with its zone where it is link-local:
// IPv6's before IPv4's, as the Windows tool lists them.
std::vector<std::string> routers(LinkGroups<Gateway>::Group group) {
  std::vector<std::string> texts;
  for (const int family : {AF_INET6, AF_INET}) {
    for (const Gateway* gateway : group) {
      if (gateway->family != family) continue;
      texts.emplace_back();
      address(texts.back(), gateway->family, gateway->bytes, gateway->index);
    }
  }
  return texts;
}

std::vector<std::string> servertexts(LinkGroups<facts::NameServer>::Group group) {
  std::vector<std::string> texts;
  for (const facts::NameServer* server : group) texts.push_back(visible(server->text));
  return texts;
}

// The machine's own facts, under the heading as ipconfig /all holds them:
// the resolver's suffix search list, where it has one. What could not be
// read says so there too: the adapters, and the name servers, which
// otherwise stand on the adapter that reaches each.
std::string machineblock(const Labels& labels, const IpConfig& config, bool linksknown) {
  std::string text;
  const auto& search = config.resolver.search;
  if (!search) {
    line(text, labels.nosearch, untold());
  } else if (!search->empty()) {
    std::vector<std::string> texts;
    for (const facts::Text& name : *search) texts.push_back(visible(name));
    values(text, labels.search, texts);
  }
  if (!linksknown) line(text, labels.noadapters, untold());
  if (!config.servers) line(text, labels.servers, untold());
  return text;
}

}  // namespace

void printipconfig(const IpConfig& config, std::ostream& out) {
  const Labels labels;
  const std::string domain = orunavailable(config.resolver.domain, visible);
  const bool known = config.links.has_value();
  // The heading, a blank line and the machine's block, as ipconfig /all
  // writes them; each adapter starts with a blank line of its own.
  out << "\nLinux IP Configuration\n\n" << machineblock(labels, config, known);
  // Each list or an empty one of its own, never a copy.
  const std::vector<Link> nolinks;
  const std::vector<Gateway> nogateways;
  const std::vector<facts::NameServer> noservers;
  const std::vector<Link>& links = known ? *config.links : nolinks;
  const facts::Addresses& told = config.addresses;
  const LinkPlaces places(links);
  const LinkGroups<Address> addressgroups(places, told.list);
  const LinkGroups<Gateway> gatewaygroups(places, config.gateways ? *config.gateways : nogateways);
  const LinkGroups<facts::NameServer> servergroups(places,
                                                   config.servers ? *config.servers : noservers);
  std::string text;
  text.reserve(batch + 4096);
  for (size_t i = 0; i < links.size(); ++i) {
    text += '\n';
    text += kind(links[i]);
    text += " adapter ";
    text += visible(links[i].name);
    text += ":\n\n";
    // A disconnected adapter has its state and its suffix, and no more.
    const bool up = facts::isup(links[i]);
    if (!up) line(text, labels.media, "Media disconnected");
    line(text, labels.suffix, domain);
    if (up) {
      addresses(text, labels, told, addressgroups.of(i));
      if (config.gateways) {
        values(text, labels.gateway, routers(gatewaygroups.of(i)));
      } else {
        line(text, labels.nogateways, untold());
      }
      const std::vector<std::string> servers = servertexts(servergroups.of(i));
      if (!servers.empty()) values(text, labels.servers, servers);
    }
    writebatch(text, out);
  }
  out << text << std::flush;
}

}  // namespace reports
