#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "outofmemory.h"

namespace {

// The runtime's own handler, for every other reason to terminate.
std::terminate_handler terminating = nullptr;

// Whether the run ends for want of memory: std::bad_alloc in flight, or no
// exception at all, where memory is so short that the C++ runtime could not
// make the one it had to throw.
bool outofmemorynow() {
  const std::exception_ptr current = std::current_exception();
  if (current == nullptr) return true;
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

[[noreturn]] void outofmemory() {
  if (outofmemorynow()) {
    std::fflush(stdout);
    static const char note[] = "\nThe rest of this run is unavailable: out of memory.\n";
    if (write(STDOUT_FILENO, note, sizeof note - 1) < 0) {
      // Nothing is left to tell it to.
    }
    _exit(0);
  }
  // Set twice, the handler before it is itself.
  if (terminating != nullptr && terminating != outofmemory) terminating();
  std::abort();
}

}  // namespace

namespace platform {

void endrunsoutofmemory() { terminating = std::set_terminate(outofmemory); }

}  // namespace platform
