#include "facts/netlink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace facts {

namespace {

// The error that an NLMSG_ERROR or NLMSG_DONE message carries; a message
// too short to carry one is a failure.
int errorof(const nlmsghdr& message) {
  int error = -1;
  if (message.nlmsg_len >= NLMSG_LENGTH(sizeof error)) {
    std::memcpy(&error, NLMSG_DATA(&message), sizeof error);
  }
  return error;
}

}  // namespace

Dumped receiveanswer(const Receive& receive, unsigned sequence, unsigned port, const Bytes& chunk) {
  // The kernel fills about 32 KiB a read during a dump, more where one
  // message is bigger. The buffer is on the heap for the reason readpieces
  // gives (facts/files.cpp).
  size_t size = 32768;
  std::unique_ptr<char[]> owned(new char[size]);
  bool ok = true, interrupted = false;
  // Reads that bring nothing, one after another: cut by a signal, or of an
  // answer that did not fit. Past a few, the socket is not to be trusted.
  int idle = 0;
  for (bool done = false; ok && !done;) {
    const ssize_t got = receive(owned.get(), size);
    if (++idle > 100) return Dumped::failed;
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Dumped::failed;
    // An answer longer than the buffer is read again into one of its size.
    // No message of the kernel's comes near the bound.
    if (static_cast<size_t>(got) > size) {
      if (static_cast<size_t>(got) > (16u << 20)) return Dumped::failed;
      size = static_cast<size_t>(got);
      owned.reset(new char[size]);
      continue;
    }
    idle = 0;
    char* const buffer = owned.get();
    const std::string_view bytes(buffer, static_cast<size_t>(got));
    // The answer's messages go on in runs, each broken by a stranger's.
    size_t run = 0, end = 0;
    std::vector<std::string_view> runs;
    eachmessage(bytes, [&](const nlmsghdr& message) {
      const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(&message) - buffer);
      end = at + NLMSG_ALIGN(message.nlmsg_len);
      if (message.nlmsg_seq != sequence || message.nlmsg_pid != port) {
        if (at > run) runs.push_back(bytes.substr(run, at - run));
        run = std::min(end, bytes.size());
        return;
      }
      if ((message.nlmsg_flags & NLM_F_DUMP_INTR) != 0) interrupted = true;
      if (message.nlmsg_type == NLMSG_ERROR) {
        // An acknowledgement carries error 0; anything else is a failure.
        ok = ok && errorof(message) == 0;
        done = true;
      } else if (message.nlmsg_type == NLMSG_DONE) {
        // A dump that failed part way ends with the negative error here.
        ok = ok && errorof(message) >= 0;
        done = true;
      }
    });
    if (run < bytes.size()) runs.push_back(bytes.substr(run));
    if (ok) {
      for (const std::string_view piece : runs) chunk(piece);
    }
  }
  if (!ok) return Dumped::failed;
  return interrupted ? Dumped::interrupted : Dumped::whole;
}

std::string_view attributes(const nlmsghdr& message, size_t header) {
  const size_t start = NLMSG_LENGTH(NLMSG_ALIGN(header));
  if (message.nlmsg_len < start) return {};
  return {reinterpret_cast<const char*>(&message) + start, message.nlmsg_len - start};
}

}  // namespace facts
