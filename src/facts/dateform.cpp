/*
 * Turns a locale's name into the way its dates and counts are written. Both public functions split
 * the name with the same helper, then look up fixed lists: the date's order and separator hang on
 * the territory alone, the digit-grouping mark on language and territory together. Nothing is kept
 * between calls.
 */
#include "facts/dateform.h"

namespace facts {

namespace {

// The list holds two-letter codes one blank apart, so each step is three characters; a territory
// of another length than two never matches.
bool among(std::string_view territory, std::string_view list) {
  for (size_t at = 0; at + 2 <= list.size(); at += 3) {
    if (list.substr(at, 2) == territory) return true;
  }
  return false;
}

// A locale's name, language[_TERRITORY][.codeset][@modifier], in parts.
struct LocaleName {
  std::string_view language, territory, codeset;
};

// The modifier is cut first, then the codeset, then the territory: "de_DE.UTF-8@euro" gives "de",
// "DE" and "UTF-8". The parts are views into the caller's text.
LocaleName localeparts(std::string_view locale) {
  LocaleName name;
  locale = locale.substr(0, locale.find('@'));
  const size_t dot = locale.find('.');
  if (dot != std::string_view::npos) name.codeset = locale.substr(dot + 1);
  locale = locale.substr(0, dot);
  const size_t underscore = locale.find('_');
  name.language = locale.substr(0, underscore);
  if (underscore != std::string_view::npos) name.territory = locale.substr(underscore + 1);
  return name;
}

// Whether the codeset is UTF-8, however it is spelt: "UTF-8", "utf8".
bool isutf8(std::string_view codeset) {
  // Each match takes one letter off the front, so "utf" leaves "8" over and "utf88" finds none
  // left; both fail, as does an empty codeset.
  std::string_view letters = "utf8";
  for (const char c : codeset) {
    if (c == '-') continue;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (letters.empty() || lower != letters.front()) return false;
    letters.remove_prefix(1);
  }
  return letters.empty();
}

bool isculture(const LocaleName& name, std::string_view language, std::string_view territory) {
  return name.language == language && name.territory == territory;
}

}  // namespace

DateForm dateformof(std::string_view locale) {
  const LocaleName name = localeparts(locale);
  if (name.territory.size() < 2) return DateForm{};
  // Only two letters choose the form; form.territory keeps the whole.
  const std::string_view territory = name.territory.substr(0, 2);
  DateForm form;
  form.language = name.language;
  form.territory = name.territory;
  form.utf8 = isutf8(name.codeset);
  // The territories whose dates run month, day, year.
  if (among(territory, "US PH BZ FM PW MH GU PR AS VI UM")) return form;
  if (among(territory, "CN JP KR KP TW HU LT MN IR SE CA ZA")) {
    form.order = DateOrder::ymd;
    // Those not named here, such as JP and ZA, get '/'.
    form.separator = among(territory, "SE CA LT KR") ? '-' : among(territory, "HU") ? '.' : '/';
    return form;
  }
  form.order = DateOrder::dmy;
  form.separator =
      among(territory, "DE AT CH RU PL CZ SK NO FI DK TR UA BY KZ RO BG HR RS SI EE LV AZ IS") ? '.'
      : among(territory, "NL IN BD")                                                           ? '-'
                                     : '/';
  return form;
}

NumberForm numberformof(std::string_view locale) {
  const LocaleName name = localeparts(locale);
  NumberForm form;
  if (isculture(name, "nl", "NL") || isculture(name, "el", "GR")) form.groupmark = '.';
  return form;
}

}  // namespace facts
