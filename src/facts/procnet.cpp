#include "facts/procnet.h"

#include <sys/socket.h>

#include <cstdint>

#include "facts/files.h"
#include "facts/machine.h"
#include "facts/textparts.h"

namespace facts {

bool ipv6bytes(std::string_view text, unsigned char (&bytes)[16]) {
  if (text.size() != 32) return false;
  for (size_t i = 0; i < 16; ++i) {
    uint32_t value = 0;
    if (!hex32(text.substr(2 * i, 2), &value)) return false;
    bytes[i] = static_cast<unsigned char>(value);
  }
  return true;
}

bool islinkname(std::string_view name) {
  // Fifteen characters pass and sixteen do not: the kernel's limit of 16 counts the ending zero.
  return !name.empty() && name.size() < 16 && name.find_first_of("/: \t\n\v\f\r") == name.npos;
}

void decodedevnames(std::string_view table, std::vector<Text>* names) {
  const std::vector<std::string_view> lines = splitlines(table);
  // The first two lines are headings. Skipping by position needs the whole table in one piece,
  // which is why readlinknames does not go through readtable.
  for (size_t i = 2; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trim(lines[i].substr(0, colon));
    if (islinkname(name)) names->push_back(Text(std::string(name)));
  }
}

void decodeifinet6(std::string_view table, std::vector<Address>* addresses) {
  for (const std::string_view line : splitlines(table)) {
    // address index prefix scope flags name
    const std::vector<std::string_view> fields = words(line);
    Address address;
    uint32_t index = 0, prefix = 0, flags = 0;
    // The numbers are hexadecimal: a prefix of "40" is 64. The index must be above zero and fit
    // the int it is cast to.
    if (fields.size() != 6 || !ipv6bytes(fields[0], address.bytes) || !hex32(fields[1], &index) ||
        !hex32(fields[2], &prefix) || !hex32(fields[4], &flags) || index == 0 ||
        index > INT32_MAX || prefix > 128) {
      continue;
    }
    address.index = static_cast<int>(index);
    address.family = AF_INET6;
    address.prefix = static_cast<int>(prefix);
    address.flags = flags;
    addresses->push_back(address);
  }
}

namespace {

const char tables[] = "/proc/self/net";
const char devheader[] = "Inter-|";

// A table read through its decoder, run by run of whole lines.
template <typename T>
bool readdecoded(const Machine& machine, const std::string& name,
                 void (*decode)(std::string_view, std::vector<T>*), std::vector<T>* found) {
  return readnettable(machine, name,
                      linesof([&](std::string_view lines) { decode(lines, found); }));
}

}  // namespace

bool readnettable(const Machine& machine, const std::string& name, const ByteSink& pieces) {
  const std::string path = tables + ("/" + name);
  // The kernel begins these with a header line; the IPv6 tables have none.
  const std::string header = name == "route"                   ? "Iface\tDestination"
                             : name == "tcp" || name == "tcp6" ? "  sl  local_address"
                                                               : "";
  TableForm form(header);
  if (machine.readpieces(path, unbounded, form.watch(pieces))) return form.whole();
  // An IPv6 table missing from a readable directory is one the kernel does
  // not keep, where IPv6 is off. IPv4's are there wherever the kernel
  // speaks it: one missing is one that cannot be seen.
  const bool ipv6 = name == "if_inet6" || name == "ipv6_route" || name == "tcp6";
  return ipv6 && machine.kind(path) == FileKind::absent &&
         machine.kind(tables) == FileKind::directory;
}

Known<Text> readlinknames(const Machine& machine) {
  const auto table = readtable(machine, std::string(tables) + "/dev", devheader);
  if (!table) return std::nullopt;
  std::vector<Text> names;
  decodedevnames(*table, &names);
  // Every namespace has its loopback link: a table of none is not the
  // kernel's, and tells nothing.
  if (names.empty()) return std::nullopt;
  return names;
}

Known<Address> readifinet6(const Machine& machine) {
  std::vector<Address> addresses;
  if (!readdecoded(machine, "if_inet6", decodeifinet6, &addresses)) return std::nullopt;
  return addresses;
}

}  // namespace facts
