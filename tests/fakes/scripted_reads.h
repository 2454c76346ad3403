// Scripted answers of read(2) and recv(2), for the loops that take them.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "facts/live/livemachine.h"
#include "facts/live/netlinkdump.h"

// Stands in for read(2) on a file: each read hands over the next piece, no
// more than the room and the rest at the next read; a piece of readfails
// fails with EIO, one of readinterrupted is cut by a signal (EINTR); after
// the last, the end.
inline const std::string readfails = "\x01", readinterrupted = "\x02";
inline facts::Read reading(std::vector<std::string> pieces) {
  return [pieces = std::move(pieces), next = size_t{0}, at = size_t{0}](
             char* buffer, size_t room) mutable -> ssize_t {
    if (next == pieces.size()) return 0;
    const std::string& piece = pieces[next];
    if (piece == readfails || piece == readinterrupted) {
      ++next;
      errno = piece == readfails ? EIO : EINTR;
      return -1;
    }
    const size_t given = piece.copy(buffer, room, at);
    at += given;
    if (at == piece.size()) {
      ++next;
      at = 0;
    }
    return static_cast<ssize_t>(given);
  };
}

// Answers a netlink dump's reads as the live socket does: each answer in
// turn, one a read, an answer longer than the room left for the next read
// and its length told; after the last, a read of nothing. The count of
// reads goes to reads, where given.
inline facts::Receive answering(std::vector<std::string> answers, int* reads = nullptr) {
  return [answers = std::move(answers), next = size_t{0}, reads](void* buffer,
                                                                 size_t room) mutable -> ssize_t {
    if (reads != nullptr) ++*reads;
    if (next == answers.size()) return 0;
    const std::string& answer = answers[next];
    if (answer.size() > room) return static_cast<ssize_t>(answer.size());
    std::memcpy(buffer, answer.data(), answer.size());
    ++next;
    return static_cast<ssize_t>(answer.size());
  };
}
