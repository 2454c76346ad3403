/*
 * Judges a path by its metadata alone, without opening it, so a FIFO there cannot block the check.
 */
#include "facts/live/libraryfiles.h"

#include <sys/stat.h>

#include <cerrno>

namespace facts {

bool fitforlibrary(const std::string& path, size_t most) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
  return S_ISREG(info.st_mode) && info.st_size >= 0 && static_cast<size_t>(info.st_size) <= most;
}

}  // namespace facts
