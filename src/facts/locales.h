// The system's locale and keyboard layout, from the files that Debian and
// systemd keep them in.
#pragma once

#include <string>

#include "facts/text.h"

namespace facts {

// LANG of /etc/default/locale, else of /etc/locale.conf.
Text readsystemlocale(const std::string& root);

// XKBLAYOUT of /etc/default/keyboard, else KEYMAP of /etc/vconsole.conf.
Text readinputlocale(const std::string& root);

}  // namespace facts
