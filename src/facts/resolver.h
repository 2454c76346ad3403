// What the C library's resolver takes from /etc/resolv.conf: its name
// servers and the machine's local domain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/known.h"
#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// Each nothing where resolv.conf is there but cannot be read: the resolver's
// defaults stand only where it is absent.
struct Resolver {
  // The first three servers that parse, as the resolver uses no more; where
  // none does, it asks 127.0.0.1.
  Known<Text> servers;
  // The "domain" line's name, or the first name of a "search" line; of the
  // two, the later line counts. Where neither names one, the host name's
  // domain (readresolver). LOCALDOMAIN overrides both, and tells the
  // domain even where the file cannot be read.
  std::optional<Text> domain;
  // The suffixes that the resolver tries a short name with: the "search"
  // line's names, or the "domain" line's one, whichever comes later;
  // LOCALDOMAIN's words over both. The domain is the first of them.
  Known<Text> search;
};

// A resolv.conf text, read as the resolver reads it: a keyword at the start
// of a line, with a blank or a tab after it.
Resolver decoderesolver(std::string_view text);

// /etc/resolv.conf, with the environment's LOCALDOMAIN over its domain;
// without the file, the resolver's defaults. Where neither names a domain,
// the resolver takes the host name's, after its first dot, for the search
// list too.
Resolver readresolver(const Machine& machine);

}  // namespace facts
