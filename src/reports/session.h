// What the reports of one run share. The run makes one session and hands it
// to each report; a test makes a fresh one for each case.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "facts/environment.h"
#include "facts/links.h"

namespace reports {

class Session {
 public:
  using Links = std::function<std::vector<facts::Link>()>;
  using Addresses = std::function<std::vector<facts::Address>()>;

  // Takes the links and addresses from the live kernel.
  explicit Session(const facts::Environment& environment);
  // Takes them from the readers, as a test does.
  Session(const facts::Environment& environment, Links readlinks, Addresses readaddresses)
      : environment_(environment),
        readlinks_(std::move(readlinks)),
        readaddresses_(std::move(readaddresses)) {}

  const facts::Environment& environment() const { return environment_; }

  // The links and addresses that systeminfo, ipconfig and getmac all show,
  // read when first asked for. The reports follow each other within
  // milliseconds, so they show the kernel's state of one moment, and the
  // links are dumped once instead of three times.
  const std::vector<facts::Link>& links() {
    if (!links_) links_ = readlinks_();
    return *links_;
  }
  const std::vector<facts::Address>& addresses() {
    if (!addresses_) addresses_ = readaddresses_();
    return *addresses_;
  }

 private:
  facts::Environment environment_;
  Links readlinks_;
  Addresses readaddresses_;
  std::optional<std::vector<facts::Link>> links_;
  std::optional<std::vector<facts::Address>> addresses_;
};

}  // namespace reports
