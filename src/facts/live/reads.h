// The loops that take a file's reads and a netlink socket's answer, apart
// from the calls themselves: they hold what read(2) and recv(2) may answer,
// a read cut by a signal among them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

#include "facts/bytes.h"
#include "facts/netlink.h"

namespace facts {

// Answers as read(2) does: the next bytes into the buffer, 0 at the end, -1
// when the read fails.
using Read = std::function<ssize_t(char* buffer, size_t room)>;

// A file's pieces through read, as Machine::readpieces hands them: false
// when a read fails, or when more than most bytes come, after the pieces
// that came before. A read cut by a signal is taken again, but not without
// end. The tests hand in scripted reads.
bool readpiecesfrom(const Read& read, size_t most, const Bytes& piece);

// One read of the answer into the buffer: its length, or -1 with errno set.
// An answer longer than the room is left unread and its length told, so
// that it is read again into a buffer of that size.
using Receive = std::function<ssize_t(void* buffer, size_t room)>;

// The answer's reads until the dump is done, as the live socket takes them
// (netlinkdumps.cpp); the tests hand in scripted reads.
// Only the messages of the request's sequence number, sent to this
// socket's port, are the answer; any other is left out, as ip leaves it.
Dumped receiveanswer(const Receive& receive, unsigned sequence, unsigned port, const Bytes& chunk);

}  // namespace facts
