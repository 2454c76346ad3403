// The decoder of /proc/net/tcp and tcp6 lines.
#include "facts/proctcp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "property.h"

namespace {

// The connections of the text, each of a known state and not listening.
std::vector<facts::Connection> decoded(std::string_view text) {
  std::vector<facts::Connection> connections;
  facts::decodeproctcp(text, [&](const facts::Connection& connection) {
    require(facts::isconnectionstate(connection.state));
    connections.push_back(connection);
  });
  return connections;
}

bool same(const std::vector<facts::Connection>& a, const std::vector<facts::Connection>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].family != b[i].family || std::memcmp(a[i].local, b[i].local, 16) != 0 ||
        std::memcmp(a[i].foreign, b[i].foreign, 16) != 0 || a[i].localport != b[i].localport ||
        a[i].foreignport != b[i].foreignport || a[i].state != b[i].state) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<facts::Connection> whole = decoded(text);
  // It takes whole lines only, each on its own: the text cut after its last
  // line end tells the same, and so do its lines decoded one by one.
  const size_t end = text.rfind('\n');
  require(same(whole, decoded(text.substr(0, end == std::string_view::npos ? 0 : end + 1))));
  std::vector<facts::Connection> lines;
  for (size_t at = 0, next; (next = text.find('\n', at)) != std::string_view::npos; at = next + 1) {
    for (const facts::Connection& connection : decoded(text.substr(at, next + 1 - at))) {
      lines.push_back(connection);
    }
  }
  require(same(whole, lines));
  return 0;
}
