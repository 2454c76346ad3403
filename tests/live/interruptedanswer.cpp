// Defined here, recv() takes the place of the C library's for the suite's
// program and the facts linked into it; it reads through the system call.
#include "interruptedanswer.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool& marking() {
  static bool on = false;
  return on;
}

int& failing() {
  static int error = 0;
  return error;
}

}  // namespace

void interruptnextanswer() { marking() = true; }

void failnextreceive(int error) { failing() = error; }

extern "C" ssize_t recv(int fd, void* buffer, size_t room, int flags) {
  if (failing() != 0) {
    errno = failing();
    failing() = 0;
    return -1;
  }
  const auto got =
      static_cast<ssize_t>(syscall(SYS_recvfrom, fd, buffer, room, flags, nullptr, nullptr));
  if (!marking() || got <= 0 || buffer == nullptr || (flags & MSG_PEEK) != 0) return got;
  auto* const bytes = static_cast<char*>(buffer);
  for (size_t at = 0; at + sizeof(nlmsghdr) <= static_cast<size_t>(got);) {
    nlmsghdr header;
    std::memcpy(&header, bytes + at, sizeof header);
    if (header.nlmsg_len < sizeof header) break;
    header.nlmsg_flags |= NLM_F_DUMP_INTR;
    std::memcpy(bytes + at, &header, sizeof header);
    if (header.nlmsg_type == NLMSG_DONE) marking() = false;
    at += NLMSG_ALIGN(header.nlmsg_len);
  }
  return got;
}
