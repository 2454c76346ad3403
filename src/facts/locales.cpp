#include "facts/locales.h"

#include "facts/files.h"

namespace facts {

namespace {

// The first of the files under root that sets the key.
std::string setting(const std::string& root, std::initializer_list<const char*> paths,
                    const std::string& key) {
  for (const char* path : paths) {
    const auto text = readtext(root, path);
    const std::string value = text ? shellvalue(*text, key) : "";
    if (!value.empty()) return value;
  }
  return "";
}

}  // namespace

Text readsystemlocale(const std::string& root) {
  return Text(setting(root, {"/etc/default/locale", "/etc/locale.conf"}, "LANG"));
}

Text readinputlocale(const std::string& root) {
  const std::string layout = setting(root, {"/etc/default/keyboard"}, "XKBLAYOUT");
  return Text(!layout.empty() ? layout : setting(root, {"/etc/vconsole.conf"}, "KEYMAP"));
}

}  // namespace facts
