// A moment as the Windows tools write it in the user's locale.
#pragma once

#include <ctime>
#include <string>

#include "facts/dateform.h"

namespace reports {

// "1/3/2027, 3:17:35 AM" in en-US, "03.01.2027, 03:17:35" in de-DE,
// "3/1/2027, 3:17:35 πμ" in el-GR.
std::string when(const std::tm& local, const facts::DateForm& form);

}  // namespace reports
