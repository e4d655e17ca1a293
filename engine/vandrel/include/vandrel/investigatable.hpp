#pragma once
// What the object inspector shows: a list of inspectable objects, each a list of property sections.
// The vehicle's run loop publishes it through a waitmesh value; the inspector observes that value.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/debug_format.hpp"
#include "waitmesh/value.hpp"

namespace vandrel {

struct ObjectProperties {
  uint16_t id = 0;
  std::string type;
  std::array<float, 3> position{};  // x, y, z

  friend bool operator==(const ObjectProperties&, const ObjectProperties&) = default;
  void fmt(platform::DebugFormatter& f) const;
};

struct Investigatable {
  std::vector<ObjectProperties> sections;

  friend bool operator==(const Investigatable&, const Investigatable&) = default;
  void fmt(platform::DebugFormatter& f) const;
};

// The inspector channel's writing side; it starts empty.
using InspectorValue = waitmesh::Value<std::vector<Investigatable>>;

}  // namespace vandrel
