// The kernel's netlink answers: walking a dump's messages and attributes.
// The kernel answers for the network namespace the program runs in.
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstring>
#include <string_view>

#include "facts/bytesink.h"

namespace facts {

// How a dump ended. An interrupted one was cut across by a change to the
// kernel's tables, links or addresses or routes coming or going while it
// was taken: it may miss entries or hold some twice.
enum class Dumped { failed, whole, interrupted };

// The whole messages of a chunk, or of a recorded dump, one at a time: the
// one walk of them, which stops before a message that would run past the
// end.
class Messages {
 public:
  explicit Messages(std::string_view bytes) : bytes_(bytes) {}
  // The next message, or null where no more is whole.
  const nlmsghdr* next() {
    if (bytes_.size() < sizeof(nlmsghdr)) return nullptr;
    nlmsghdr header;
    std::memcpy(&header, bytes_.data(), sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > bytes_.size()) {
      bytes_ = {};
      return nullptr;
    }
    const auto* const message = reinterpret_cast<const nlmsghdr*>(bytes_.data());
    const size_t step = NLMSG_ALIGN(header.nlmsg_len);
    bytes_ = step >= bytes_.size() ? std::string_view() : bytes_.substr(step);
    return message;
  }

 private:
  std::string_view bytes_;
};

// The payload of a message past its fixed header of the given size, which
// is a run of attributes; empty when the message is too short.
std::string_view attributes(const nlmsghdr& message, size_t header);

// Calls back with each attribute's type and payload. The walk is a
// template, so that the callback of each of a big dump's attributes is
// inlined.
template <typename One>
void eachattribute(std::string_view bytes, const One& one) {
  while (bytes.size() >= NLA_HDRLEN) {
    nlattr attribute;
    std::memcpy(&attribute, bytes.data(), sizeof attribute);
    if (attribute.nla_len < NLA_HDRLEN || attribute.nla_len > bytes.size()) return;
    one(static_cast<unsigned short>(attribute.nla_type & NLA_TYPE_MASK),
        std::string_view(bytes.data() + NLA_HDRLEN, attribute.nla_len - NLA_HDRLEN));
    const size_t step = NLA_ALIGN(attribute.nla_len);
    if (step >= bytes.size()) return;
    bytes.remove_prefix(step);
  }
}

}  // namespace facts
