// The files that the C library reads for us, in its lookups of the user's
// name and of the time zone, held to the rule of our own reads before the
// lookup is made: the C library opens a FIFO and waits on it, and reads a
// device or a huge file without end.
#pragma once

#include <cstddef>
#include <string>

namespace facts {

// Whether the C library may be left to read the file at the path, links
// followed: it is absent, so that the lookup fails by itself, or it is a
// regular file of at most most bytes.
bool fitforlibrary(const std::string& path, size_t most);

}  // namespace facts
