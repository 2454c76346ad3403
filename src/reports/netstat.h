// Active TCP connections, as the Windows netstat tool shows them by default:
// numeric, without listening sockets. The table is streamed from the kernel
// to the output, never held whole.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace reports {

struct Connection {
  int family = 0;  // AF_INET or AF_INET6
  unsigned char local[16] = {}, foreign[16] = {};
  unsigned short localport = 0, foreignport = 0;
  int state = 0;  // The kernel's TCP state.
};

using ConnectionSink = std::function<void(const Connection&)>;

// The connections of a chunk of a sock_diag dump.
void decodesockdiag(std::string_view chunk, const ConnectionSink& sink);

// The connections of whole lines of /proc/net/tcp or tcp6; returns how much
// of the text it took, up to the end of its last whole line.
size_t decodeproctcp(std::string_view text, const ConnectionSink& sink);

// The raw sock_diag dump of one family's TCP sockets, listening ones left
// out, chunk by chunk.
bool diagdump(int family, const std::function<void(std::string_view chunk)>& chunk);

// From /proc/net/tcp and tcp6 under root, read to the end.
void readproctcp(const std::string& root, const ConnectionSink& sink);

// Live, IPv4 then IPv6: from sock_diag where the kernel has it, else from the
// /proc tables.
void readconnections(const ConnectionSink& sink);

// The header, then each connection that the source hands over.
void printnetstat(const std::function<void(const ConnectionSink&)>& source, std::ostream& out);

}  // namespace reports
