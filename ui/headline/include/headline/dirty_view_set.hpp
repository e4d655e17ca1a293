#pragma once
// The views an update pass must visit, keyed by (view address, view type descriptor). Its iteration
// order is unspecified.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "headline/view_type.hpp"

namespace headline {

class HeadlineView;

class DirtyViewSet {
 public:
  DirtyViewSet() = default;

  struct Entry {
    const HeadlineView* view = nullptr;
    const ViewType* type = nullptr;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Inserting an entry that is present changes nothing.
  void insert(const HeadlineView& view, const ViewType& type) { entries_.insert(Entry{&view, &type}); }
  bool contains(const HeadlineView& view, const ViewType& type) const {
    return entries_.contains(Entry{&view, &type});
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  // Moves every entry into a new set and leaves this one empty.
  DirtyViewSet take() { return DirtyViewSet(std::exchange(entries_, {})); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  struct EntryHash {
    size_t operator()(const Entry& entry) const {
      return std::hash<const void*>()(entry.view) * 31 + std::hash<const void*>()(entry.type);
    }
  };
  using Entries = std::unordered_set<Entry, EntryHash>;
  explicit DirtyViewSet(Entries entries) : entries_(std::move(entries)) {}
  Entries entries_;
};

// The printed type name of every view in the set, in the set's iteration order.
std::vector<std::string> dirty_view_names(const DirtyViewSet& set);

}  // namespace headline
