// The sock_diag decoder.
#include "facts/sockdiag.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  facts::decodesockdiag(std::string_view(reinterpret_cast<const char*>(data), size),
                        [](const facts::Connection& connection) {
                          // A listening socket must not reach this callback; other states pass
                          // unchecked, and input that yields no connection passes without a call.
                          if (connection.state == facts::tcplisten) __builtin_trap();
                        });
  return 0;
}
