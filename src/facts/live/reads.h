// The loop that takes a file's reads, apart from the call itself: it holds
// what read(2) may answer, a read cut by a signal among them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

#include "facts/bytesink.h"

namespace facts {

// Reads that bring nothing, one after another (cut by a signal, or of a
// netlink answer that did not fit), before the reading counts as failed.
constexpr int interruptions = 100;

// Answers as read(2) does: the next bytes into the buffer, 0 at the end, -1
// when the read fails.
using Read = std::function<ssize_t(char* buffer, size_t room)>;

// A file's pieces through read, as Machine::readpieces hands them: false
// when a read fails, or when more than most bytes come, after the pieces
// that came before. A read cut by a signal is taken again, but not without
// end. The tests hand in scripted reads.
bool readpiecesfrom(const Read& read, size_t most, const ByteSink& piece);

}  // namespace facts
