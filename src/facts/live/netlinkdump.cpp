#include "facts/live/netlinkdump.h"

#include <linux/netlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "facts/live/descriptor.h"

namespace facts {

namespace {

// Reads that bring nothing, one after another (cut by a signal, or of an
// answer that did not fit), before the answer counts as failed.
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

// Sends one request and hands each chunk of its answer on.
Dumped ask(int protocol, bool strict, const std::string& request, const ByteSink& chunk) {
  const Descriptor socketfd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol));
  if (!socketfd.valid() || request.size() < sizeof(nlmsghdr)) return Dumped::failed;
  const int fd = socketfd.get();
  if (strict) {
    const int on = 1;
    // An older kernel refuses the option, and answers the request unfiltered.
    setsockopt(fd, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof on);
  }
  // The kernel gives the socket its port on bind; the answer is sent to it.
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  socklen_t length = sizeof local;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  nlmsghdr header{};
  std::memcpy(&header, request.data(), sizeof header);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
      sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) != static_cast<ssize_t>(request.size())) {
    return Dumped::failed;
  }
  // A peek with MSG_TRUNC tells the next answer's whole length, as ip
  // learns it, and leaves the answer to be read into a buffer it fits.
  const auto receive = [fd](void* buffer, size_t room) {
    const ssize_t next = recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (next < 0 || static_cast<size_t>(next) > room) return next;
    return recv(fd, buffer, room, 0);
  };
  return receiveanswer(receive, header.nlmsg_seq, local.nl_pid, chunk);
}

}  // namespace

Dumped netlinkdump(int protocol, bool strict, const std::vector<std::string>& requests,
                   const ByteSink& chunk) {
  Dumped how = Dumped::whole;
  for (const std::string& request : requests) {
    const Dumped one = ask(protocol, strict, request, chunk);
    if (one == Dumped::failed) return one;
    if (one == Dumped::interrupted) how = one;
  }
  return how;
}

Dumped receiveanswer(const Receive& receive, unsigned sequence, unsigned port,
                     const ByteSink& chunk) {
  // The kernel fills about 32 KiB a read during a dump, more where one
  // message is bigger. The buffer is on the heap for the reason
  // readpiecesfrom gives (livemachine.cpp).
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
    Messages walk(bytes);
    while (const nlmsghdr* const message = walk.next()) {
      const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(message) - buffer);
      end = at + NLMSG_ALIGN(message->nlmsg_len);
      if (message->nlmsg_seq != sequence || message->nlmsg_pid != port) {
        if (at > run) runs.push_back(bytes.substr(run, at - run));
        run = std::min(end, bytes.size());
        continue;
      }
      if ((message->nlmsg_flags & NLM_F_DUMP_INTR) != 0) interrupted = true;
      if (message->nlmsg_type == NLMSG_ERROR) {
        // An acknowledgement carries error 0; anything else is a failure.
        ok = ok && errorof(*message) == 0;
        done = true;
      } else if (message->nlmsg_type == NLMSG_DONE) {
        // A dump that failed part way ends with the negative error here.
        ok = ok && errorof(*message) >= 0;
        done = true;
      }
    }
    if (run < bytes.size()) runs.push_back(bytes.substr(run));
    if (ok) {
      for (const std::string_view piece : runs) chunk(piece);
    }
  }
  if (!ok) return Dumped::failed;
  return interrupted ? Dumped::interrupted : Dumped::whole;
}

}  // namespace facts
