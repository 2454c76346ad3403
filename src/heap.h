// How the C library's allocator is set up for the run: one source per C
// library, chosen in CMake.
#pragma once

namespace platform {

// Sets up the allocator, once, before the run allocates the network's tables.
void tuneheap();

}  // namespace platform
