#include "reports/dates.h"

#include "facts/text.h"
#include "reports/visible.h"

namespace reports {

namespace {

// How Windows lays a date out in the locale: en-US's 1/3/2027, 3:17:35 AM
// where the month comes first; nl-NL's 3-1-2027, 03:17:35 and el-GR's
// 3/1/2027, 3:17:35 πμ, as Windows' own captures show them; elsewhere day
// and month of two digits, and the hours of 24.
struct Layout {
  bool padded = false;      // Day and month of two digits.
  bool twelvehours = true;  // 3:17:35 AM, else 03:17:35.
  bool greek = false;       // Greek's words for before and after noon.
};

Layout layoutof(const facts::DateForm& form) {
  if (form.language == "nl" && form.territory == "NL") return {false, false, false};
  if (form.language == "el" && form.territory == "GR") return {false, true, true};
  if (form.order == facts::DateOrder::mdy) return {false, true, false};
  return {true, false, false};
}

// The words for before and after noon, in the locale's codeset where it is
// not UTF-8 (Greek's ISO-8859-7), shown as any text is in the user's
// character type.
std::string meridiem(bool morning, bool greek, bool utf8) {
  if (!greek) return morning ? " AM" : " PM";
  const char* const words = utf8 ? (morning ? "\xcf\x80\xce\xbc" : "\xce\xbc\xce\xbc")
                                 : (morning ? "\xf0\xec" : "\xec\xec");
  return " " + visible(facts::Text(words));
}

}  // namespace

std::string when(const std::tm& local, const facts::DateForm& form) {
  const Layout layout = layoutof(form);
  const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  const auto part = [&](int value) { return layout.padded ? two(value) : std::to_string(value); };
  const std::string day = part(local.tm_mday), month = part(local.tm_mon + 1);
  const std::string year = std::to_string(local.tm_year + 1900);
  const char s = form.separator;
  std::string text = form.order == facts::DateOrder::mdy   ? month + s + day + s + year
                     : form.order == facts::DateOrder::dmy ? day + s + month + s + year
                                                           : year + s + month + s + day;
  text += ", ";
  if (layout.twelvehours) {
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    text += std::to_string(hour) + ":" + two(local.tm_min) + ":" + two(local.tm_sec) +
            meridiem(local.tm_hour < 12, layout.greek, form.utf8);
  } else {
    text += two(local.tm_hour) + ":" + two(local.tm_min) + ":" + two(local.tm_sec);
  }
  return text;
}

}  // namespace reports
