/*
 * Answers the program's questions about a machine from a fixture tree and from scripted kernel
 * answers, with failures laid over both. Each question passes through one shared counter, so a
 * test can make the nth answer fail, whatever it is. File questions then go through the path sets
 * and replaced bytes before they reach the tree; kernel questions go to the test's callbacks and
 * values. The counters are mutable because the questions are const.
 */
#include "test_machine.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

// The tree's reader gets an empty environment, as environment() answers from env.
TestMachine::TestMachine(std::string root, facts::Environment environment)
    : env(environment), tree_(new facts::LiveMachine(std::move(root), facts::Environment{})) {}

bool TestMachine::among(const std::set<std::string>& paths, const std::string& path) {
  for (const std::string& one : paths) {
    // The added slash keeps to whole names: "/proc/net" takes in "/proc/net/tcp" but not
    // "/proc/network".
    if (path == one || path.rfind(one + "/", 0) == 0) return true;
  }
  return false;
}

bool TestMachine::fails() const {
  // Callers test this first in their conditions, so an answer is counted even where a path set
  // would refuse it. With failing = {2}, the third one fails.
  const long answer = answers++;
  return failing.count(answer) != 0 || (failingfrom >= 0 && answer >= failingfrom);
}

bool TestMachine::readfails(const std::string& path) const {
  // The order decides errno for a path in several sets: EIO before ENOENT before EACCES.
  if (fails() || among(unknown, path)) {
    errno = EIO;
    return true;
  }
  if (among(absent, path)) {
    errno = ENOENT;
    return true;
  }
  if (among(refused, path)) {
    errno = EACCES;
    return true;
  }
  return false;
}

bool TestMachine::readpieces(const std::string& path, size_t most,
                             const facts::ByteSink& piece) const {
  ++reads[path];
  return read(path, most, piece, facts::Extent::whole);
}

bool TestMachine::readhead(const std::string& path, size_t room,
                           const facts::ByteSink& piece) const {
  ++heads[path];
  return read(path, room, piece, facts::Extent::head);
}

bool TestMachine::read(const std::string& path, size_t most, const facts::ByteSink& piece,
                       facts::Extent extent) const {
  if (readfails(path)) return false;
  const auto tree = [&](const facts::ByteSink& pieces) {
    return extent == facts::Extent::head ? tree_->readhead(path, most, pieces)
                                         : tree_->readpieces(path, most, pieces);
  };
  if (const auto bytes = replaced.find(path); bytes != replaced.end()) {
    const std::string_view given =
        std::string_view(bytes->second)
            .substr(0, extent == facts::Extent::head ? most : bytes->second.size());
    // Only a whole read can be too long here, as a head was cut to most above. Nothing is handed
    // over then.
    if (given.size() > most) return false;
    if (!given.empty()) piece(given);
    return true;
  }
  const auto cut = failsafter.find(path);
  if (cut == failsafter.end()) return tree(piece);
  // With 10 bytes left and pieces of 6 and 8, the caller gets 6 and then 4, and cutshort is set.
  // Later pieces are dropped.
  size_t left = cut->second;
  bool cutshort = false;
  const bool read = tree([&](std::string_view bytes) {
    const std::string_view given = bytes.substr(0, left);
    cutshort = cutshort || given.size() < bytes.size();
    left -= given.size();
    if (!given.empty()) piece(given);
  });
  // A head that ends before the failing byte is read whole.
  if (extent == facts::Extent::head && !cutshort) return read;
  errno = EIO;
  return false;
}

std::optional<std::string> TestMachine::readbytes(const std::string& path, size_t most) const {
  ++reads[path];
  if (readfails(path)) return std::nullopt;
  if (const auto bytes = replaced.find(path); bytes != replaced.end()) {
    if (bytes->second.size() > most) return std::nullopt;
    return bytes->second;
  }
  // No part of the bytes can be returned here, so the read fails whatever the count is.
  if (failsafter.count(path) != 0) {
    errno = EIO;
    return std::nullopt;
  }
  return tree_->readbytes(path, most);
}

facts::FileKind TestMachine::kind(const std::string& path) const {
  if (fails() || among(unknown, path)) return facts::FileKind::unknown;
  if (among(absent, path)) return facts::FileKind::absent;
  // A replaced path is a file even where the tree has none. The refused set isn't asked, since
  // such paths can still be looked at.
  if (replaced.count(path) != 0) return facts::FileKind::file;
  return tree_->kind(path);
}

std::optional<std::string> TestMachine::linktarget(const std::string& path) const {
  if (fails() || among(unknown, path) || among(absent, path) || among(refused, path)) {
    return std::nullopt;
  }
  return tree_->linktarget(path);
}

std::optional<std::vector<std::string>> TestMachine::names(const std::string& path) const {
  if (fails() || among(unknown, path) || among(absent, path) || among(refused, path)) {
    return std::nullopt;
  }
  auto names = tree_->names(path);
  if (!names) return names;
  std::vector<std::string> listed;
  for (const std::string& name : *names) {
    // Entries match only when spelled as the path asked for, a slash and the name.
    if (unlisted.count(path + "/" + name) == 0) listed.push_back(name);
  }
  return listed;
}

std::optional<std::time_t> TestMachine::rootbirth() const {
  if (fails()) return std::nullopt;
  return kernel.rootbirth;
}

facts::Dumped TestMachine::netlinkdump(int protocol, bool, const std::vector<std::string>& requests,
                                       const facts::ByteSink& chunk) const {
  // The byte after the header is read below as the family, so a bare header is refused.
  if (fails() || requests.empty() || requests[0].size() <= NLMSG_HDRLEN) {
    return facts::Dumped::failed;
  }
  // The dump that the first request asks for: the routes of both families
  // are one scripted answer.
  nlmsghdr header;
  std::memcpy(&header, requests[0].data(), sizeof header);
  const int family = static_cast<unsigned char>(requests[0][NLMSG_HDRLEN]);
  if (protocol == NETLINK_SOCK_DIAG) {
    if (!kernel.connectiondump) return facts::Dumped::failed;
    // TCPDIAG_GETSOCK asks for both families in one dump, so its family byte is passed over.
    return kernel.connectiondump(header.nlmsg_type == TCPDIAG_GETSOCK ? AF_UNSPEC : family, chunk);
  }
  const facts::Dump what = header.nlmsg_type == RTM_GETLINK   ? facts::Dump::links
                           : header.nlmsg_type == RTM_GETADDR ? facts::Dump::addresses
                                                              : facts::Dump::routes;
  return kernel.routingdump ? kernel.routingdump(what, chunk) : facts::Dumped::failed;
}

int TestMachine::ifioctl(unsigned long request, void* argument) const {
  if (fails()) return EIO;
  // The error is the return value, not errno: EIO for a counted failure, EPERM where nothing is
  // scripted.
  return kernel.ifioctl ? kernel.ifioctl(request, argument) : EPERM;
}

std::optional<utsname> TestMachine::kernelnames() const {
  if (fails()) return std::nullopt;
  return kernel.names;
}

std::string TestMachine::cpuidsignature() const {
  // An instruction, not a call: it cannot fail, but it is counted.
  fails();
  return kernel.cpuidsignature;
}

std::optional<bool> TestMachine::cpuidvirtualization() const {
  fails();  // An instruction too.
  return kernel.cpuidvirtualization;
}

std::optional<struct sysinfo> TestMachine::counts() const {
  if (fails()) return std::nullopt;
  return kernel.counts;
}

std::optional<facts::Clocks> TestMachine::clocks() const {
  if (fails()) return std::nullopt;
  return kernel.clocks;
}
