// The DHCP clients' lease files: networkd's and NetworkManager's keyed
// lines, and dhclient's leases.
#include "facts/leases.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "property.h"

namespace {

std::string dotted(const facts::IPv4& address) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, address.data(), text, sizeof text);
  return text;
}

// Four bytes of the input from at, as an address.
facts::IPv4 fourof(std::string_view text, size_t at) {
  facts::IPv4 address{};
  for (size_t i = 0; i < 4 && at + i < text.size(); ++i) {
    address[i] = static_cast<unsigned char>(text[at + i]);
  }
  return address;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string lined = "\n" + std::string(text) + "\n";
  // A value is a whole line's after its own key, and an address as it is
  // written there.
  const facts::Lease keyed = facts::decodekeyedlease(text);
  if (keyed.address) require(within(lined, "\nADDRESS=" + dotted(*keyed.address) + "\n"));
  if (keyed.server) require(within(lined, "\nSERVER_ADDRESS=" + dotted(*keyed.server) + "\n"));

  const facts::Lease leased = facts::decodedhclientleases(text, "eth0");
  if (leased.server)
    require(within(text, "dhcp-server-identifier") && within(text, dotted(*leased.server)));
  if (leased.address)
    require(within(text, "fixed-address") && within(text, dotted(*leased.address)));
  if (leased.address || leased.server) require(within(text, "\"eth0\""));

  // Lines of a lease after any bytes set its values: the last line of a key
  // is the one that counts.
  const facts::IPv4 address = fourof(text, 0), server = fourof(text, 4);
  const facts::Lease last =
      facts::decodekeyedlease(std::string(text) + "\nADDRESS=" + dotted(address) +
                              "\nSERVER_ADDRESS=" + dotted(server) + "\n");
  require(last.address == address && last.server == server);

  // Whole leases before any bytes: the later stands, unless the bytes hold
  // a later one of the interface, whose values they then hold.
  const auto lease = [](const facts::IPv4& at, const facts::IPv4& by) {
    return "lease {\n  interface \"eth0\";\n  fixed-address " + dotted(at) +
           ";\n  option dhcp-server-identifier " + dotted(by) + ";\n}\n";
  };
  const facts::IPv4 earlier{10, 0, 0, 1};
  const facts::Lease found = facts::decodedhclientleases(
      lease(earlier, earlier) + lease(address, server) + std::string(text), "eth0");
  require(found.address == address || !found.address || within(text, dotted(*found.address)));
  require(found.server == server || !found.server || within(text, dotted(*found.server)));
  require(found.address == address || within(text, "\"eth0\""));
  return 0;
}
