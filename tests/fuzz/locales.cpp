// The settings files that name the locale and the keyboard layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facts/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"LANG", "XKBLAYOUT", "KEYMAP"}) facts::shellvalue(text, key);
  return 0;
}
