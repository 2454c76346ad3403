#include "reports/visible.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace reports {

namespace {

void hex(unsigned char byte, std::string* out) {
  const char* const digits = facts::hexdigits[0];
  *out += "\\x";
  *out += digits[byte >> 4];
  *out += digits[byte & 0xf];
}

// Printable ASCII but the backslash, which is shown as it is in every
// locale.
bool isplain(char c) { return c >= 0x20 && c < 0x7f && c != '\\'; }

// The C1 controls (U+0080 to U+009F) are no printing characters to the C
// library, glibc's and musl's alike.
bool showable(wchar_t c) {
  if (c == 0x200e || c == 0x200f || c == 0x061c) return false;  // bidi marks
  if (c >= 0x202a && c <= 0x202e) return false;                 // bidi embeddings and overrides
  if (c >= 0x2066 && c <= 0x2069) return false;                 // bidi isolates
  return std::iswprint(static_cast<wint_t>(c)) != 0;
}

// How many bytes at the front of the text make one character that may be
// shown; 0 when they make none.
size_t showablelength(const char* bytes, size_t size, bool multibyte) {
  const auto first = static_cast<unsigned char>(*bytes);
  if (first < 0x80) return isplain(static_cast<char>(first)) ? 1 : 0;
  if (!multibyte) return first >= 0xa0 && std::isprint(first) ? 1 : 0;
  std::mbstate_t state{};
  wchar_t wide = 0;
  const size_t length = std::mbrtowc(&wide, bytes, size, &state);
  if (length == 0 || length > size || !showable(wide)) return 0;
  return length;
}

}  // namespace

std::string visible(const facts::Text& text) {
  const std::string& bytes = text.bytes();
  // Most text is plain, and stays as it is.
  if (std::all_of(bytes.begin(), bytes.end(), isplain)) return bytes;
  const bool multibyte = MB_CUR_MAX > 1;
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = showablelength(bytes.data() + i, bytes.size() - i, multibyte);
    if (length == 0) {
      hex(static_cast<unsigned char>(bytes[i]), &shown);
      ++i;
    } else {
      shown.append(bytes, i, length);
      i += length;
    }
  }
  return shown;
}

}  // namespace reports
