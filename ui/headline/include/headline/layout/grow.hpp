#pragma once
// Draws its child in its whole frame; otherwise the child's size and identity.

#include <utility>

#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Child>
class Grow final : public WrapperView<Grow<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kGrow;

  explicit Grow(Child child) : WrapperView<Grow<Child>, Child>(std::move(child)) {}
};

}  // namespace headline
