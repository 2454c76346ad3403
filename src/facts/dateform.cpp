#include "facts/dateform.h"

namespace facts {

namespace {

bool among(std::string_view territory, std::string_view list) {
  for (size_t at = 0; at + 2 <= list.size(); at += 3) {
    if (list.substr(at, 2) == territory) return true;
  }
  return false;
}

}  // namespace

DateForm dateformof(std::string_view locale) {
  // language[_TERRITORY][.codeset][@modifier]
  const size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos || locale.size() < underscore + 3) return DateForm{};
  const std::string_view territory = locale.substr(underscore + 1, 2);
  // The territories whose dates run month, day, year.
  if (among(territory, "US PH BZ FM PW MH GU PR AS VI UM")) return DateForm{};
  DateForm form;
  form.padded = true;
  form.twelvehours = false;
  if (among(territory, "CN JP KR KP TW HU LT MN IR SE CA ZA")) {
    form.order = DateOrder::ymd;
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

}  // namespace facts
