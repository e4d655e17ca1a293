#pragma once
// Gives its child the layout identity stored when it was built (the group box's title row is a
// GroupBoxTitle for the stack that holds it).

#include <utility>

#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Child>
class LayoutIdentified final : public WrapperView<LayoutIdentified<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kLayoutIdentified;

  LayoutIdentified(LayoutIdentity identity, Child child)
      : WrapperView<LayoutIdentified<Child>, Child>(std::move(child)), identity_(identity) {}

  LayoutIdentity layout_identity() const override { return identity_; }

 private:
  LayoutIdentity identity_;
};

}  // namespace headline
