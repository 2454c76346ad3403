#include "facts/mounts.h"

#include <string>
#include <vector>

#include "facts/files.h"
#include "facts/textparts.h"

namespace facts {

std::optional<Text> decodebootdevice(std::string_view mountinfo) {
  // ID parent major:minor root mountpoint options [tags...] - type source options
  std::optional<Text> device;
  while (!mountinfo.empty()) {
    const std::string_view line = nextline(&mountinfo);
    // Most mounts stand elsewhere than on "/": their fifth word says so,
    // and the rest of their line is not looked at.
    std::string_view rest = line, word;
    int count = 0;
    while (count < 5 && !(word = nextword(&rest)).empty()) ++count;
    if (count < 5 || word != "/") continue;
    const std::vector<std::string_view> field = words(line);
    if (field.size() < 10) continue;
    for (size_t i = 6; i + 2 < field.size(); ++i) {
      if (field[i] == "-") {
        device = Text(unescaped(field[i + 2]));
        break;
      }
    }
  }
  return device;
}

std::optional<Text> readbootdevice(const Machine& machine) {
  const auto text = readtext(machine, "/proc/self/mountinfo");
  return text ? decodebootdevice(*text) : std::nullopt;
}

}  // namespace facts
