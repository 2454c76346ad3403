#include "heap.h"

namespace platform {

// musl's allocator takes no settings.
void tuneheap() {}

}  // namespace platform
