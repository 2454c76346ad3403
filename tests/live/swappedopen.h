// The live suite's own open(2), which a test can have change what stands at
// a path just before the path is opened, as another process can between a
// look at the path and its open.
#pragma once

#include <functional>
#include <string>

// The next open of the path runs the change first, once.
void beforeopen(const std::string& path, std::function<void()> change);
