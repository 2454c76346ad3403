// What the reports of one run share. The run makes one session and hands it
// to each report; a test makes a fresh one for each case.
#pragma once

#include <optional>
#include <vector>

#include "facts/environment.h"
#include "facts/links.h"

namespace reports {

class Session {
 public:
  explicit Session(const facts::Environment& environment) : environment_(environment) {}

  const facts::Environment& environment() const { return environment_; }

  // The links and addresses that systeminfo, ipconfig and getmac all show,
  // taken from the kernel when first asked for. The reports follow each
  // other within milliseconds, so they show the kernel's state of one
  // moment, and the links are dumped once instead of three times.
  const std::vector<facts::Link>& links();
  const std::vector<facts::Address>& addresses();

 private:
  facts::Environment environment_;
  std::optional<std::vector<facts::Link>> links_;
  std::optional<std::vector<facts::Address>> addresses_;
};

}  // namespace reports
