#include <malloc.h>

#include "heap.h"

namespace platform {

// The network's tables grow to some hundred KiB each on a machine of
// thousands of links, and are freed within milliseconds. Kept in the heap
// rather than mapped for each, the memory one frees is used again by the
// next instead of being mapped and faulted in afresh, which in a virtual
// machine can cost more than filling it.
void tuneheap() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
}

}  // namespace platform
