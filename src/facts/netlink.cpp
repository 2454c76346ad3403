/*
 * Views a message's attributes in place, copying nothing: the view lasts only as long as the
 * message's buffer.
 */
#include "facts/netlink.h"

#include <memory>

namespace facts {

std::string_view attributes(const nlmsghdr& message, size_t header) {
  // A 5-byte header is padded to 8, so start is 16 + 8 = 24.
  const size_t start = NLMSG_LENGTH(NLMSG_ALIGN(header));
  if (message.nlmsg_len < start) return {};
  return {reinterpret_cast<const char*>(&message) + start, message.nlmsg_len - start};
}

}  // namespace facts
