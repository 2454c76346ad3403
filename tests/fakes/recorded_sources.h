// The machine of a whole run of the reports: the network that tests/live/netns.sh
// lays out, from the dumps recorded in fixtures/netlink, over the tree of
// fixtures/namespace, which holds that network's older /proc tables and its
// sysfs. Any part of it can be refused or broken.
#pragma once

#include <linux/if_link.h>
#include <linux/inet_diag.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cstring>
#include <string>

#include "facts/netlink.h"
#include "facts/routingreads.h"
#include "facts/rtnetlink.h"
#include "fixture_files.h"
#include "interfaces.h"
#include "test_machine.h"

inline const std::string namespaceroot = fixtures + "/namespace";

inline const char* recordedname(facts::Dump what) {
  static const char* const names[] = {"links", "addresses", "routes"};
  return names[static_cast<int>(what)];
}

// The recorded links, with v0 taken for a physical card, as the fixture
// tree's sysfs gives it a device: the recorded namespace's links are all
// virtual. Its kind of link is made an attribute that no decoder reads.
inline std::string recordedlinkdump() {
  std::string dump = netlinkfixture("links");
  facts::Messages walk(dump);
  while (const nlmsghdr* const message = walk.next()) {
    const std::string_view entry = facts::attributes(*message, sizeof(ifinfomsg));
    bool isv0 = false;
    const char* info = nullptr;
    facts::eachattribute(entry, [&](unsigned short type, std::string_view payload) {
      if (type == IFLA_IFNAME) isv0 = payload.substr(0, payload.find('\0')) == "v0";
      if (type == IFLA_LINKINFO) info = payload.data() - NLA_HDRLEN;
    });
    if (isv0 && info != nullptr) {
      const unsigned short unread = IFLA_UNSPEC;
      std::memcpy(&dump[static_cast<size_t>(info - dump.data())] + offsetof(nlattr, nla_type),
                  &unread, sizeof unread);
    }
  }
  return dump;
}

inline std::string recordeddump(facts::Dump what) {
  return what == facts::Dump::links ? recordedlinkdump() : netlinkfixture(recordedname(what));
}

// The recorded dumps, answered whole.
inline facts::Dumped replayed(facts::Dump what, const facts::ByteSink& chunk) {
  chunk(recordeddump(what));
  return facts::Dumped::whole;
}

// The recorded dumps, failing after their first message.
inline facts::Dumped failsafterthefirstpiece(facts::Dump what, const facts::ByteSink& chunk) {
  const std::string dump = recordeddump(what);
  nlmsghdr first;
  std::memcpy(&first, dump.data(), sizeof first);
  chunk(std::string_view(dump).substr(0, NLMSG_ALIGN(first.nlmsg_len)));
  return facts::Dumped::failed;
}

// The recorded sock_diag dump of one family's connections, or of both
// (AF_UNSPEC), message by message.
inline facts::Dumped recordeddiag(int family, const facts::ByteSink& chunk) {
  const std::string dump = netlinkfixture("tcp");
  facts::Messages walk(dump);
  while (const nlmsghdr* const message = walk.next()) {
    inet_diag_msg diag{};
    if (message->nlmsg_len < NLMSG_LENGTH(sizeof diag)) continue;
    std::memcpy(&diag, NLMSG_DATA(message), sizeof diag);
    if (family == AF_UNSPEC || diag.idiag_family == family) {
      chunk(std::string_view(reinterpret_cast<const char*>(message), message->nlmsg_len));
    }
  }
  return facts::Dumped::whole;
}

// The interface ioctls as the recorded namespace answers them.
inline Interfaces recordedinterfaces() {
  Interfaces interfaces;
  facts::decodelinks(recordedlinkdump(), &interfaces.links);
  facts::decodeaddresses(netlinkfixture("addresses"), &interfaces.addresses);
  return interfaces;
}

// Each part of the recorded namespace's machine answering.
inline void answerrecorded(TestMachine& machine) {
  machine.kernel.routingdump = replayed;
  machine.kernel.connectiondump = recordeddiag;
  machine.kernel.ifioctl = recordedinterfaces();
  utsname names{};
  std::strcpy(names.machine, "x86_64");
  machine.kernel.names = names;
}
