// What the machine hands its bytes over in: a file a read at a time, a
// kernel dump a chunk of whole messages at a time.
#pragma once

#include <functional>
#include <string_view>

namespace facts {

using Bytes = std::function<void(std::string_view bytes)>;

}  // namespace facts
