// The boundary between the machine's text and the output: what it lets
// through is safe to show, and reads back as the text it came from. The
// first byte picks the character type: UTF-8 or plain C.
#include "reports/visible.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

namespace {

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text back from its shown form, or false when an escape is malformed.
bool readback(const std::string& shown, std::string* text) {
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      *text += shown[i];
      continue;
    }
    if (i + 3 >= shown.size() || shown[i + 1] != 'x') return false;
    const int high = hexdigit(shown[i + 2]), low = hexdigit(shown[i + 3]);
    if (high < 0 || low < 0) return false;
    *text += static_cast<char>(high << 4 | low);
    i += 3;
  }
  return true;
}

bool forbidden(wchar_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069);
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
  std::string back;
  if (!safe(shown, utf8) || !readback(shown, &back) || back != text) __builtin_trap();
  return 0;
}
