#pragma once
// What the inspector channel carries: the selected objects, each with its sections of properties.
// The list is empty while nothing is selected; the vehicle publishes one object of one section.
// They keep the inspector's namespace, being its records, but need nothing above platform: the world
// writes them without linking the inspector's views, text engine and fonts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/debug_format.hpp"

namespace investigator {

struct ObjectProperties {
  uint16_t id = 0;
  std::string type;
  std::array<float, 3> position{};

  // Field by field; the coordinates as floats, so a NaN never equals itself and always counts as new.
  friend bool operator==(const ObjectProperties&, const ObjectProperties&) = default;

  void fmt(platform::DebugFormatter& f) const {
    platform::DebugStruct(f, "ObjectProperties").field("id", id).field("type", type).field("position", Triple{position}).finish();
  }

 private:
  // Prints the coordinates as a tuple, (x, y, z).
  struct Triple {
    const std::array<float, 3>& values;
    void fmt(platform::DebugFormatter& f) const {
      platform::DebugTuple(f, "").field(values[0]).field(values[1]).field(values[2]).finish();
    }
  };
};

struct Investigatable {
  std::vector<ObjectProperties> sections;
  friend bool operator==(const Investigatable&, const Investigatable&) = default;

  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Investigatable").field("sections", sections).finish(); }
};

using Selection = std::vector<Investigatable>;

}  // namespace investigator
