#include "facts/live/reads.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace facts {

namespace {

// Reads that bring nothing, one after another (cut by a signal, or of a
// netlink answer that did not fit), before the reading counts as failed.
const int interruptions = 100;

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

bool readpiecesfrom(const Read& read, size_t most, const Bytes& piece) {
  // Buffers are taken from the heap, where only the pages that a read fills
  // are touched; on the stack, the guard probes touch every page of them,
  // and each page a process touches first costs it a fault.
  const size_t size = 65536;
  const std::unique_ptr<char[]> buffer(new char[size]);
  size_t total = 0;
  for (int interrupted = 0;;) {
    const ssize_t got = read(buffer.get(), size);
    if (got < 0 && errno == EINTR && ++interrupted < interruptions) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    interrupted = 0;
    total += static_cast<size_t>(got);
    if (total > most) {
      errno = EFBIG;
      return false;
    }
    piece(std::string_view(buffer.get(), static_cast<size_t>(got)));
  }
}

Dumped receiveanswer(const Receive& receive, unsigned sequence, unsigned port, const Bytes& chunk) {
  // The kernel fills about 32 KiB a read during a dump, more where one
  // message is bigger. The buffer is on the heap for the reason
  // readpiecesfrom gives.
  size_t size = 32768;
  std::unique_ptr<char[]> owned(new char[size]);
  bool ok = true, interrupted = false;
  // Past the bound of reads that bring nothing, the socket is not to be
  // trusted.
  int idle = 0;
  for (bool done = false; ok && !done;) {
    const ssize_t got = receive(owned.get(), size);
    if (++idle > interruptions) return Dumped::failed;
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

}  // namespace facts
