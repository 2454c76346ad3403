#include "reports/visible.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "facts/files.h"

namespace reports {

namespace {

void (*loadcharactertype)() = nullptr;

void hex(unsigned char byte, std::string* out) {
  static const char digits[] = "0123456789abcdef";
  *out += "\\x";
  *out += digits[byte >> 4];
  *out += digits[byte & 0xf];
}

bool showable(wchar_t c) {
  if (c >= 0x80 && c <= 0x9f) return false;                     // C1 controls
  if (c == 0x200e || c == 0x200f || c == 0x061c) return false;  // bidi marks
  if (c >= 0x202a && c <= 0x202e) return false;                 // bidi embeddings and overrides
  if (c >= 0x2066 && c <= 0x2069) return false;                 // bidi isolates
  return std::iswprint(static_cast<wint_t>(c)) != 0;
}

// How many bytes at the front of the text make one character that may be
// shown; 0 when they make none.
size_t showablelength(const char* bytes, size_t size, bool multibyte) {
  const auto first = static_cast<unsigned char>(*bytes);
  if (first < 0x80) return first >= 0x20 && first < 0x7f && first != '\\' ? 1 : 0;
  if (!multibyte) return first >= 0xa0 && std::isprint(first) ? 1 : 0;
  std::mbstate_t state{};
  wchar_t wide = 0;
  const size_t length = std::mbrtowc(&wide, bytes, size, &state);
  if (length == 0 || length > size || !showable(wide)) return 0;
  return length;
}

}  // namespace

void loadcharactertypewith(void (*load)()) { loadcharactertype = load; }

std::string visible(const facts::Text& text) {
  const std::string& bytes = text.bytes();
  bool multibyte = false, typeknown = false;
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    if (!typeknown && static_cast<unsigned char>(bytes[i]) >= 0x80) {
      if (loadcharactertype != nullptr) std::exchange(loadcharactertype, nullptr)();
      multibyte = MB_CUR_MAX > 1;
      typeknown = true;
    }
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

std::optional<std::string> readback(std::string_view shown) {
  std::string text;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      text += shown[i];
      continue;
    }
    const auto byte =
        shown.substr(i + 1, 1) == "x" ? facts::number(shown.substr(i + 2, 2), 16) : std::nullopt;
    if (!byte || i + 3 >= shown.size()) return std::nullopt;
    text += static_cast<char>(*byte);
    i += 3;
  }
  return text;
}

}  // namespace reports
