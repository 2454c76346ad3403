// Entries that name their link by its index, such as addresses and
// gateways, grouped by link in one pass: a machine of thousands of links
// must not search every address for each link.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "facts/links.h"

namespace facts {

// Each link's place in the list, found by its index.
class LinkPlaces {
 public:
  explicit LinkPlaces(const std::vector<Link>& links) {
    byindex_.reserve(links.size());
    for (size_t i = 0; i < links.size(); ++i) byindex_.emplace_back(links[i].index, i);
    std::sort(byindex_.begin(), byindex_.end());
  }

  size_t size() const { return byindex_.size(); }

  // The place of the link of the index, or size() for none. Of two links
  // of one index, which no kernel gives, the first.
  size_t of(int index) const {
    const auto found =
        std::lower_bound(byindex_.begin(), byindex_.end(), std::pair<int, size_t>(index, 0));
    return found != byindex_.end() && found->first == index ? found->second : size();
  }

 private:
  std::vector<std::pair<int, size_t>> byindex_;  // Index and place, by index.
};

template <typename T>
class LinkGroups {
 public:
  // One link's entries, in the order the list gave them.
  struct Group {
    const T* const* first;
    const T* const* last;
    const T* const* begin() const { return first; }
    const T* const* end() const { return last; }
  };

  // Entries of an index that no link has are left out.
  LinkGroups(const LinkPlaces& places, const std::vector<T>& entries) {
    const size_t none = places.size();
    std::vector<size_t> placeof(entries.size());
    std::vector<size_t> counts(none + 1, 0);
    for (size_t e = 0; e < entries.size(); ++e) {
      placeof[e] = places.of(entries[e].index);
      ++counts[placeof[e]];
    }
    starts_.assign(none + 1, 0);
    for (size_t p = 0; p < none; ++p) starts_[p + 1] = starts_[p] + counts[p];
    rows_.resize(starts_[none]);
    std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
    for (size_t e = 0; e < entries.size(); ++e) {
      if (placeof[e] != none) rows_[next[placeof[e]]++] = &entries[e];
    }
  }

  // The entries of the link at that place in the links' list.
  Group of(size_t place) const {
    return {rows_.data() + starts_[place], rows_.data() + starts_[place + 1]};
  }

 private:
  std::vector<const T*> rows_;  // The entries, link by link.
  std::vector<size_t> starts_;  // Where each link's begin, and the end.
};

}  // namespace facts
