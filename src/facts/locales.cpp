/*
 * Tries configuration files in order of preference and takes the first value that is not empty,
 * read anew through the machine at each call.
 */
#include "facts/locales.h"

#include "facts/files.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// The first of the files that sets the key.
std::optional<Text> setting(const Machine& machine, std::initializer_list<const char*> paths,
                            const std::string& key) {
  for (const char* path : paths) {
    const auto text = readtext(machine, path);
    // An unreadable file gives "" here, so it counts as unset like an empty value, and the next
    // path is tried.
    const std::string value = text ? shellvalue(*text, key) : "";
    if (!value.empty()) return Text(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Text> readsystemlocale(const Machine& machine) {
  return setting(machine, {"/etc/default/locale", "/etc/locale.conf"}, "LANG");
}

std::optional<Text> readinputlocale(const Machine& machine) {
  const auto layout = setting(machine, {"/etc/default/keyboard"}, "XKBLAYOUT");
  // The second file has a key of its own, so it needs a separate search.
  return layout ? layout : setting(machine, {"/etc/vconsole.conf"}, "KEYMAP");
}

}  // namespace facts
