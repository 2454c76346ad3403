// resolv.conf as the C library reads it.
#include "facts/resolver.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const facts::Resolver resolver =
      facts::decoderesolver(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!resolver.servers || !resolver.domain || !resolver.search || resolver.servers->empty() ||
      resolver.servers->size() > 3) {
    __builtin_trap();
  }
  // The domain is the search list's first suffix, or none.
  const auto& search = *resolver.search;
  if (*resolver.domain != (search.empty() ? facts::Text() : search.front())) __builtin_trap();
  return 0;
}
