// The decoder of /proc/net/tcp and tcp6 lines.
#include "facts/proctcp.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t taken = facts::decodeproctcp(text, [](const facts::Connection& connection) {
    if (!facts::isknownstate(connection.state) || connection.state == facts::tcplisten) {
      __builtin_trap();
    }
  });
  // It takes whole lines only.
  if (taken > size || (taken > 0 && text[taken - 1] != '\n')) __builtin_trap();
  return 0;
}
