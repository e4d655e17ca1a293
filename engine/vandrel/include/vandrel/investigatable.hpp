#pragma once
// What the vehicle publishes to the object inspector: the inspector's own records, through a waitmesh
// value that the inspector observes. The value starts empty (nothing selected).

#include "investigatable/investigatable.hpp"
#include "waitmesh/value.hpp"

namespace vandrel {

using investigator::Investigatable;
using investigator::ObjectProperties;

// The inspector channel's writing side.
using InspectorValue = waitmesh::Value<investigator::Selection>;

}  // namespace vandrel
