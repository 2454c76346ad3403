#include "facts/live/reads.h"

#include <cerrno>
#include <memory>
#include <string_view>

namespace facts {

bool readpiecesfrom(const Read& read, size_t most, const ByteSink& piece) {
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

}  // namespace facts
