// The system's locale and keyboard layout, from the files that Debian and
// systemd keep them in.
#pragma once

#include <optional>
#include <string>

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// LANG of /etc/default/locale, else of /etc/locale.conf.
// Nothing where no file sets it.
std::optional<Text> readsystemlocale(const Machine& machine);

// XKBLAYOUT of /etc/default/keyboard, else KEYMAP of /etc/vconsole.conf.
std::optional<Text> readinputlocale(const Machine& machine);

}  // namespace facts
