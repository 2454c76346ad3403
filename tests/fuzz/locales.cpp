// The settings files that name the locale and the keyboard layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facts/textparts.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A value comes from a line that sets its own key, not one whose key
  // only begins with it (LANG and LANGUAGE), and holds no line end.
  for (const std::string key : {"LANG", "XKBLAYOUT", "KEYMAP"}) {
    const std::string value = facts::shellvalue(text, key);
    if (value.empty()) continue;
    require(within(text, value) && value.find('\n') == std::string::npos);
    require(text.compare(0, key.size() + 1, key + "=") == 0 || within(text, "\n" + key + "="));
  }
  return 0;
}
