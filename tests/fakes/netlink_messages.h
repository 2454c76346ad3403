// Netlink messages made by hand, as the kernel writes them: a header, the
// fixed part of its kind, and attributes.
#pragma once

#include <linux/netlink.h>

#include <string>
#include <utility>
#include <vector>

// A message of the type, its fixed header and its attributes.
template <typename Header>
std::string message(unsigned short type, const Header& header,
                    const std::vector<std::pair<unsigned short, std::string>>& attributes) {
  std::string body(reinterpret_cast<const char*>(&header), sizeof header);
  body.resize(NLMSG_ALIGN(body.size()));
  for (const auto& [kind, payload] : attributes) {
    const nlattr attribute{static_cast<unsigned short>(NLA_HDRLEN + payload.size()), kind};
    body.append(reinterpret_cast<const char*>(&attribute), sizeof attribute);
    body += payload;
    body.resize(NLA_ALIGN(body.size()));
  }
  nlmsghdr top{};
  top.nlmsg_len = static_cast<unsigned>(NLMSG_HDRLEN + body.size());
  top.nlmsg_type = type;
  return std::string(reinterpret_cast<const char*>(&top), sizeof top) + body;
}

// The value's bytes, cut or padded with zeros to the size.
template <typename T>
std::string bytesof(const T& value, size_t size = sizeof(T)) {
  std::string bytes(reinterpret_cast<const char*>(&value), sizeof value);
  bytes.resize(size);
  return bytes;
}
