/*
 * Turns a set of dirty views into their printable type names, one per entry, in the set's
 * iteration order.
 */
#include "headline/dirty_view_set.hpp"

namespace headline {

std::vector<std::string> dirty_view_names(const DirtyViewSet& set) {
  std::vector<std::string> names;
  names.reserve(set.size());
  for (const DirtyViewSet::Entry& entry : set) names.push_back(view_type_name(*entry.type));
  return names;
}

}  // namespace headline
