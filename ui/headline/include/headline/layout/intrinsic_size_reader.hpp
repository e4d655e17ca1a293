#pragma once
// Measures its child for code that needs the measurement in the next update pass: every time its
// size is computed it publishes half the child's min height (a length in layout units) to an
// observable value, and its update step sends the observed value into a binding (the group box feeds
// its border's top inset from its title row this way). It counts as dirty while the published value
// differs from the one it last observed.

#include <cstdint>
#include <utility>

#include "headline/binding.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"
#include "platform/fatal.hpp"
#include "waitmesh/value.hpp"

namespace headline {

template <class Child>
class IntrinsicSizeReader final : public WrapperView<IntrinsicSizeReader<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kIntrinsicSizeReader;

  // `height` receives the measured half height (units); its owner lists it among its bindings.
  IntrinsicSizeReader(Binding<uint16_t> height, Child child)
      : WrapperView<IntrinsicSizeReader<Child>, Child>(std::move(child)),
        height_(std::move(height)),
        height_value_(0),
        height_observer_(height_value_.observer()) {}

  Size size(DrawContext& context) override {
    const Size size = this->child_.size(context);
    height_value_.set(static_cast<uint16_t>(size.min_height / 2));
    return size;
  }

  bool observed_value_changed() override { return height_observer_.is_dirty(); }

  // A copy of the observer of the published height, for waiting until it changes.
  waitmesh::Observer<uint16_t> height_observer() const { return height_observer_; }

 protected:
  void take_values() override {
    auto observed = height_observer_.observe();
    if (!observed) platform::fatal("height_observer should have a value: Hungup");
    height_.send(observed.value());
  }

 private:
  Binding<uint16_t> height_;
  waitmesh::Value<uint16_t> height_value_;
  waitmesh::Observer<uint16_t> height_observer_;
};

}  // namespace headline
