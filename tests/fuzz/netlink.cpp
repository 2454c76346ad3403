// Walking netlink messages and their attributes.
#include "facts/netlink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  facts::Messages walk(bytes);
  while (const nlmsghdr* const message = walk.next()) {
    // Each header size that a decoder asks for.
    for (size_t header = 0; header <= 32; header += 4) {
      size_t seen = 0;
      facts::eachattribute(
          facts::attributes(*message, header),
          [&](unsigned short, std::string_view payload) { seen += payload.size(); });
      if (seen > message->nlmsg_len) __builtin_trap();
    }
  }
  return 0;
}
