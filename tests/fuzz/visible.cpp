// The boundary between the machine's text and the output: what it lets
// through is safe to show, and reads back as the text it came from. The
// first byte picks the character type: UTF-8 or plain C.
#include "reports/visible.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

#include "inverses.h"

namespace {

bool forbidden(wchar_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x200e || c == 0x200f || c == 0x061c ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Every character of the shown form is whole and none is one that steers.
bool safe(const std::string& shown, bool utf8) {
  std::mbstate_t state{};
  for (size_t i = 0; i < shown.size();) {
    wchar_t c = 0;
    const size_t length = utf8 ? std::mbrtowc(&c, shown.data() + i, shown.size() - i, &state) : 1;
    if (!utf8) c = static_cast<unsigned char>(shown[i]);
    if (length == 0 || length > shown.size() - i || forbidden(c) || (!utf8 && c >= 0x80)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  if (std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C") == nullptr) __builtin_trap();
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string shown = reports::visible(facts::Text(text));
  if (!safe(shown, utf8) || readback(shown) != text) __builtin_trap();
  return 0;
}
