// What the reports of one run share. The run makes one session and hands it
// to each report; a test makes a fresh one for each case, with sources of
// its own.
#pragma once

#include <sys/utsname.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "facts/connection.h"
#include "facts/environment.h"
#include "facts/links.h"

namespace reports {

// Where a fact comes from: a first source, and next to it the one taken
// when the first cannot tell. Each answers nothing when it could not look,
// which is not the same as finding nothing.
template <typename T>
struct Source {
  std::function<std::optional<T>()> first, second;

  std::optional<T> read() const {
    std::optional<T> found = first ? first() : std::nullopt;
    if (!found && second) found = second();
    return found;
  }
};

// One family's connections handed over as they come, or both families'
// (AF_UNSPEC) where the source can hand them at once; false when they could
// not be read to the end, or not at once.
using ConnectionReader = std::function<bool(int family, const facts::ConnectionSink& sink)>;

struct Sources {
  Source<std::vector<facts::Link>> links;
  Source<std::vector<facts::Address>> addresses;
  Source<std::vector<facts::Gateway>> gateways;
  ConnectionReader connections, connectionsfallback;
  std::function<std::optional<utsname>()> kernelnames;
  std::function<std::string()> processorsignature;  // CPUID's hypervisor leaf.
};

// The live machine's, in the namespace the program runs in: netlink first,
// then the older tables under root ("" for the live system's) and ioctls.
Sources livesources(const std::string& root = "");

class Session {
 public:
  // The files are read under root: "" for the live system, a fixture tree
  // for a test.
  Session(const facts::Environment& environment, Sources sources, std::string root = "")
      : environment_(environment), sources_(std::move(sources)), root_(std::move(root)) {}

  const facts::Environment& environment() const { return environment_; }
  const Sources& sources() const { return sources_; }
  const std::string& root() const { return root_; }

  // The links and addresses that systeminfo, ipconfig and getmac all show,
  // read when first asked for; nothing when no source could tell. The
  // reports follow each other within milliseconds, so they show the
  // kernel's state of one moment, and the links are read once instead of
  // three times.
  const std::optional<std::vector<facts::Link>>& links() { return links_.get(sources_.links); }
  const std::optional<std::vector<facts::Address>>& addresses() {
    return addresses_.get(sources_.addresses);
  }

  // One family's connections, or both's (AF_UNSPEC), from the first
  // source, or from the second where the first failed before it handed any
  // over; false when neither read them to the end.
  bool connections(int family, const facts::ConnectionSink& sink) const {
    bool handed = false;
    if (!sources_.connections)
      return sources_.connectionsfallback && sources_.connectionsfallback(family, sink);
    const bool whole = sources_.connections(family, [&](const facts::Connection& connection) {
      handed = true;
      sink(connection);
    });
    if (whole) return true;
    return !handed && sources_.connectionsfallback && sources_.connectionsfallback(family, sink);
  }

 private:
  template <typename T>
  struct Once {
    bool read = false;
    std::optional<T> value;
    const std::optional<T>& get(const Source<T>& source) {
      if (!read) value = source.read();
      read = true;
      return value;
    }
  };

  facts::Environment environment_;
  Sources sources_;
  std::string root_;
  Once<std::vector<facts::Link>> links_;
  Once<std::vector<facts::Address>> addresses_;
};

}  // namespace reports
