// What takes the machine's bytes as they come: a file a read at a time, a
// kernel dump a chunk of whole messages at a time.
#pragma once

#include <functional>
#include <string_view>

namespace facts {

using ByteSink = std::function<void(std::string_view bytes)>;

}  // namespace facts
